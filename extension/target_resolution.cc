/*
 * Works out which of the host's items count as targets: the selection, or the targeted folder in
 * its place, is narrowed to paths under a watched folder. The list and the yes-or-no answer apply
 * the same test separately, so they must change together.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "extension/quoxel_sync.h"
#include "extension/watched_prefixes.h"
#include "platform/text.h"

namespace quoxel {
namespace {

// The watched folders the host holds now, prepared for prefix tests.
std::shared_ptr<const text::PrefixSet> watchedPaths(Platform& platform) {
  return WatchedPrefixes::of(platform).forSnapshot(platform.finder.directoryURLs());
}

}  // namespace

std::vector<Url> QuoxelSync::selectionURLs() const {
  std::vector<Url> urls;
  if (std::optional<std::vector<Url>> selected = platform_.finder.selectedItemURLs()) {
    urls = std::move(*selected);
  }
  // A selection that is present but empty is treated like a missing one. With no targeted folder
  // either, the result is empty.
  if (urls.empty()) {
    if (std::optional<Url> targeted = platform_.finder.targetedURL()) urls.push_back(*targeted);
  }
  return urls;
}

std::vector<Url> QuoxelSync::targetURLs() const {
  std::vector<Url> candidates = selectionURLs();
  const std::shared_ptr<const text::PrefixSet> watched = watchedPaths(platform_);
  std::vector<Url> targets;
  if (watched->empty()) return targets;
  targets.reserve(candidates.size());
  for (Url& candidate : candidates) {
    // The path is tested before the candidate is moved from.
    if (watched->containsPrefixOf(candidate.path())) targets.push_back(std::move(candidate));
  }
  return targets;
}

bool QuoxelSync::hasTargets() const {
  const std::vector<Url> candidates = selectionURLs();
  const std::shared_ptr<const text::PrefixSet> watched = watchedPaths(platform_);
  return std::any_of(candidates.begin(), candidates.end(), [&watched](const Url& candidate) {
    return watched->containsPrefixOf(candidate.path());
  });
}

}  // namespace quoxel
