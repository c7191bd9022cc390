#ifndef QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_
#define QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_

#include <string>

#include "platform/platform.h"

namespace quoxel {

// Tells the user `summary` in a desktop notification of `platform`'s, or, where no notification
// service shows it, in an informational alert. `platform` must live as long as the process.
// Returns at once; any thread.
void tellUser(Platform& platform, std::string summary);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_DESKTOP_NOTIFICATION_H_
