#ifndef QUOXEL_ACTIONS_ENABLED_ACTION_H_
#define QUOXEL_ACTIONS_ENABLED_ACTION_H_

#include <cstdint>
#include <optional>

#include "model/action_model.h"
#include "platform/platform.h"

namespace quoxel {

// The enabled action at `tag` in the action list as stored now (the menu gave each item its
// index in this list); nullopt when the tag is negative or past the end.
std::optional<ActionModel> enabledActionAt(Platform& platform, std::int64_t tag);

}  // namespace quoxel

#endif  // QUOXEL_ACTIONS_ENABLED_ACTION_H_
