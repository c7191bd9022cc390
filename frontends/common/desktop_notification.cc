#include "frontends/common/desktop_notification.h"

#include <thread>
#include <utility>

#include "platform/desktop_notifications.h"

namespace quoxel {

void tellUser(Platform& platform, std::string summary) {
  // Off the caller's thread: the service may take a second to answer, and the alert waits for
  // the user.
  std::thread([&platform, summary = std::move(summary)] {
    if (platform.desktopNotifications.notify(DesktopNotice{.summary = summary}, 0, {}).ok()) {
      return;
    }
    Alert alert;
    alert.style = AlertStyle::kInformational;
    alert.messageText = summary;
    platform.alerts.runModal(alert);
  }).detach();
}

}  // namespace quoxel
