#ifndef QUOXEL_PLATFORM_LINUX_TERMINAL_ALERT_PRESENTER_H_
#define QUOXEL_PLATFORM_LINUX_TERMINAL_ALERT_PRESENTER_H_

#include <memory>

#include "platform/alert.h"

namespace quoxel {

// Alerts for a program without a window: runModal writes the alert to `outputFd` (standard error
// by default) as three lines, "alert: <headline>", "  <text>", "  [<button>] [<button>]...", and
// returns 0 (the first button) at once. Thread-safe; one alert's lines are written together.
std::unique_ptr<AlertPresenter> makeTerminalAlertPresenter(int outputFd = 2);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_TERMINAL_ALERT_PRESENTER_H_
