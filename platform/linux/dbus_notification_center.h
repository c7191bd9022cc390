#ifndef QUOXEL_PLATFORM_LINUX_DBUS_NOTIFICATION_CENTER_H_
#define QUOXEL_PLATFORM_LINUX_DBUS_NOTIFICATION_CENTER_H_

#include <memory>

#include "platform/notification_center.h"

namespace quoxel {

// Notifications as D-Bus signals on the session bus named by DBUS_SESSION_BUS_ADDRESS (never an
// autolaunched bus): path /org/quoxel/DistributedNotificationCenter, interface
// org.quoxel.DistributedNotificationCenter, member Posted, first argument the name (further
// arguments are ignored). Each subscription has its own connection, thread and main loop, and
// connects again when the bus closes the connection (a restarted bus). A post to a bus that does
// not answer fails after a second instead of hanging.
std::unique_ptr<DistributedNotificationCenter> makeDbusNotificationCenter();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_DBUS_NOTIFICATION_CENTER_H_
