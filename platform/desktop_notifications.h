#ifndef QUOXEL_PLATFORM_DESKTOP_NOTIFICATIONS_H_
#define QUOXEL_PLATFORM_DESKTOP_NOTIFICATIONS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/status.h"

namespace quoxel {

// A notice for the user, shown by the desktop beside whatever program is in front.
struct DesktopNotice {
  std::string summary;
  std::string body = {};
  // The notice's buttons: a key and the label shown ("stop", "Stop").
  std::vector<std::pair<std::string, std::string>> actions = {};
  // Stays until withdrawn or replaced, instead of going after the desktop's usual time.
  bool resident = false;
};

// Runs with the key of the button the user chose, on a thread of the service's own. Must not
// wait for the service.
using NoticeActionHandler = std::function<void(const std::string& actionKey)>;

// The desktop's notification service. Thread-safe.
class DesktopNotifications {
 public:
  DesktopNotifications() = default;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;
  virtual ~DesktopNotifications() = default;

  // Shows `notice`, in the place of the notice `replaces` when that is not 0 (the replaced
  // notice's handler is dropped). `onAction` (may be empty) hears the buttons the user chooses
  // until the notice is withdrawn, replaced or closed. Blocks until the service has answered, a
  // second at most. The id of the notice shown, or an error when no service shows notices: the
  // caller then tells the user another way.
  virtual Result<std::uint32_t> notify(const DesktopNotice& notice, std::uint32_t replaces,
                                       NoticeActionHandler onAction) = 0;

  // Takes the notice `id` away (if still shown) and drops its handler. Does not wait.
  virtual void withdraw(std::uint32_t id) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_DESKTOP_NOTIFICATIONS_H_
