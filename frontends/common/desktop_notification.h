#ifndef QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_
#define QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_

#include <string>

#include "platform/alert.h"

namespace quoxel {

// Tells the user `summary` in a desktop notification (org.freedesktop.Notifications on the
// session bus), or, where no notification service answers, in an informational alert of
// `alerts`, which must live as long as the process. Returns at once; any thread.
void tellUser(AlertPresenter& alerts, std::string summary);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_
