#ifndef QUOXEL_COMMANDS_CHOSEN_ACTION_H_
#define QUOXEL_COMMANDS_CHOSEN_ACTION_H_

#include <optional>

#include "base/menu.h"
#include "base/status.h"
#include "model/action_model.h"
#include "platform/platform.h"

namespace quoxel {

// The action the chosen `sender` was built for: the enabled action at the item's tag in the
// action list as stored now (the menu gave each item its index in that list), when it is still
// the action the item names (same uuid and type). Otherwise - the list changed since the menu
// was shown, or the item names no action - nothing may run: this logs that at the error level,
// tells the user with the error alert and returns the failure.
Result<ActionModel> chosenAction(Platform& platform, const MenuItem& sender);

// The action chosenAction finds for `sender`; nullopt where it finds none, without telling
// anyone.
std::optional<ActionModel> actionOfItem(Platform& platform, const MenuItem& sender);

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_CHOSEN_ACTION_H_
