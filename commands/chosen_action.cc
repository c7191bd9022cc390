#include "commands/chosen_action.h"

#include <vector>

#include "commands/error_alert.h"
#include "model/shared_setting.h"

namespace quoxel {

std::optional<ActionModel> actionOfItem(Platform& platform, const MenuItem& sender) {
  // Read afresh, and checked: hosts keep items and show them again after the list changed, and
  // an item must never run whatever action now sits at its index.
  std::vector<ActionModel> actions = allEnabledActions(SharedSettings::of(platform));
  if (sender.action && sender.tag >= 0 && static_cast<std::uint64_t>(sender.tag) < actions.size()) {
    ActionModel& action = actions[static_cast<std::size_t>(sender.tag)];
    if (action.uuid() == sender.action->uuid &&
        static_cast<std::int64_t>(action.actionType()) == sender.action->actionType) {
      return std::move(action);
    }
  }
  return std::nullopt;
}

Result<ActionModel> chosenAction(Platform& platform, const MenuItem& sender) {
  if (std::optional<ActionModel> action = actionOfItem(platform, sender)) {
    return std::move(*action);
  }
  const std::string failure =
      "The action \"" + sender.title + "\" changed since the menu was shown; nothing was run.";
  reportCommandFailure(platform, failure);
  return Status::Error(failure);
}

}  // namespace quoxel
