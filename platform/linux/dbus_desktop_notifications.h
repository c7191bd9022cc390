#ifndef QUOXEL_PLATFORM_LINUX_DBUS_DESKTOP_NOTIFICATIONS_H_
#define QUOXEL_PLATFORM_LINUX_DBUS_DESKTOP_NOTIFICATIONS_H_

#include <memory>

#include "platform/desktop_notifications.h"

namespace quoxel {

// Notices through org.freedesktop.Notifications on the session bus (DBUS_SESSION_BUS_ADDRESS),
// on a connection of our own made at the first notice and made again after the bus went away.
// Notify, with replaces_id for a replacement; CloseNotification to withdraw; ActionInvoked runs
// the notice's handler and NotificationClosed drops it, both on a thread of the service's own.
// A bus or server that does not answer within a second counts as no service.
std::unique_ptr<DesktopNotifications> makeDbusDesktopNotifications();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_DBUS_DESKTOP_NOTIFICATIONS_H_
