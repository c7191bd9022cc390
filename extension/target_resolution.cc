/*
 * Turns a menu context into the targets its actions are tested against. The selection step picks
 * candidate URLs with their types, and conditionTargets keeps those inside a watched folder. URLs
 * and types travel as parallel vectors, so an index means the same item in both.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "extension/action_conditions.h"
#include "extension/quoxel_sync.h"
#include "extension/watched_prefixes.h"

namespace quoxel {
namespace {

// The watched folders handed to the host now, prepared for prefix tests.
std::shared_ptr<const text::PrefixSet> watchedPaths(Platform& platform,
                                                    const FinderSyncController& finder) {
  return WatchedPrefixes::of(platform).forSnapshot(finder.directoryURLs());
}

constexpr char kFolderType[] = "inode/directory";

}  // namespace

std::vector<Url> QuoxelSync::selectionURLs(const MenuContext& context) const {
  std::vector<std::string> knownTypes;
  return selection(context, knownTypes);
}

std::vector<Url> QuoxelSync::selection(const MenuContext& context,
                                       std::vector<std::string>& knownTypes) const {
  std::vector<Url> urls;
  if (context.selectedItemURLs) {
    urls = *context.selectedItemURLs;
    knownTypes = context.contentTypes;
  }
  // Two types for one item cannot be paired up, so the whole list becomes "" instead;
  // conditionTargets relies on one entry per URL.
  if (knownTypes.size() != urls.size()) knownTypes.assign(urls.size(), "");
  // An empty selection falls back to the targeted folder just as an absent one does; with neither,
  // the result is empty.
  if (urls.empty()) {
    if (context.targetedURL) {
      urls.push_back(*context.targetedURL);
      // The folder the menu was opened on is a folder, whatever its name says.
      knownTypes.assign(1, kFolderType);
    }
  }
  return urls;
}

std::vector<Url> QuoxelSync::targetURLs(const MenuContext& context) const {
  return conditionTargets(context).urls();
}

ConditionTargets QuoxelSync::conditionTargets(const MenuContext& context) const {
  std::vector<std::string> knownTypes;
  std::vector<Url> candidates = selection(context, knownTypes);
  // One snapshot serves the whole loop, so a concurrent reload cannot judge candidates against
  // different sets.
  const std::shared_ptr<const text::PrefixSet> watched = watchedPaths(platform_, finder_);
  std::vector<Url> targets;
  std::vector<std::string> types;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!watched->containsPrefixOf(candidates[i].path())) continue;
    targets.push_back(std::move(candidates[i]));
    types.push_back(std::move(knownTypes[i]));
  }
  return ConditionTargets(std::move(targets), std::move(types), platform_.contentTypes);
}

}  // namespace quoxel
