#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "extension/quoxel_sync.h"
#include "extension/watched_prefixes.h"
#include "platform/text.h"

namespace quoxel {

std::vector<Url> QuoxelSync::selectionURLs() const {
  std::vector<Url> urls;
  if (std::optional<std::vector<Url>> selected = platform_.finder.selectedItemURLs()) {
    urls = std::move(*selected);
  }
  if (urls.empty()) {
    if (std::optional<Url> targeted = platform_.finder.targetedURL()) urls.push_back(*targeted);
  }
  return urls;
}

std::vector<Url> QuoxelSync::targetURLs() const {
  std::vector<Url> candidates = selectionURLs();
  const std::shared_ptr<const WatchedPrefixes::Prefixes> watched =
      WatchedPrefixes::of(platform_).forSnapshot(platform_.finder.directoryURLs());
  std::vector<Url> targets;
  if (watched->empty()) return targets;
  for (Url& candidate : candidates) {
    const text::CanonicalText path(candidate.path());
    const bool inWatchedFolder =
        std::any_of(watched->begin(), watched->end(),
                    [&path](const text::CanonicalText& prefix) { return path.hasPrefix(prefix); });
    if (inWatchedFolder) targets.push_back(std::move(candidate));
  }
  return targets;
}

}  // namespace quoxel
