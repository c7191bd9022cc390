#ifndef QUOXEL_COMMANDS_ERROR_ALERT_H_
#define QUOXEL_COMMANDS_ERROR_ALERT_H_

#include <string_view>

#include "platform/platform.h"

namespace quoxel {

// Shows a warning whose headline is `message` (an error's description), with the localised
// "Error" under it and one "Okay" button; returns when the user has dismissed it. Any thread.
void showErrorAlert(Platform& platform, std::string_view message);

// A command that cannot do what the user chose: logs `message` at the error level, then shows it
// with showErrorAlert.
void reportCommandFailure(Platform& platform, std::string_view message);

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_ERROR_ALERT_H_
