#ifndef QUOXEL_PLATFORM_LINUX_LINUX_CONTENT_TYPES_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_CONTENT_TYPES_H_

#include <memory>

#include "platform/content_types.h"

namespace quoxel {

// Types from GIO's view of the shared MIME database (g_content_type_guess on the name alone,
// g_content_type_is_a); programs looked up as the shells look them up, names in PATH kept
// while no folder of PATH changes (its folders are looked at again at most once a second).
std::unique_ptr<ContentTypes> makeLinuxContentTypes();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_CONTENT_TYPES_H_
