/*
 * Puts a failure message before the user as a modal warning, with an error-level log line for
 * failed commands.
 */
#include "commands/error_alert.h"

#include <string>

namespace quoxel {

void showErrorAlert(Platform& platform, std::string_view message) {
  Alert alert;
  alert.style = AlertStyle::kWarning;
  alert.messageText = std::string(message);
  alert.informativeText = platform.mainBundle.localizedString("Error");
  alert.buttons.push_back(platform.mainBundle.localizedString("Okay"));
  platform.alerts.runModal(alert);
}

void reportCommandFailure(Platform& platform, std::string_view message) {
  // Comes first, as the alert blocks until it is dismissed.
  platform.log.log(LogLevel::kError, message);
  showErrorAlert(platform, message);
}

}  // namespace quoxel
