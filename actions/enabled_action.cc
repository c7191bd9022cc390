#include "actions/enabled_action.h"

#include <vector>

#include "model/shared_setting.h"

namespace quoxel {

std::optional<ActionModel> enabledActionAt(Platform& platform, std::int64_t tag) {
  // Read afresh: the list may have changed since the menu was built.
  std::vector<ActionModel> actions = allEnabledActions(SharedSettings::of(platform));
  if (tag < 0 || static_cast<std::uint64_t>(tag) >= actions.size()) return std::nullopt;
  return std::move(actions[static_cast<std::size_t>(tag)]);
}

}  // namespace quoxel
