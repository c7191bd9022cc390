/*
 * Converts between the reference and pointer forms of the service list, row by row.
 */
#include "platform/platform.h"

namespace quoxel {

Platform makePlatform(const ServicePointers& services) {
#define QUOXEL_SERVICE_REFERENCE(Interface, member) *services.member,
  // The list fills only the references, so onceValues falls to its default initializer, fresh for
  // each call.
  return Platform{QUOXEL_PLATFORM_SERVICES(QUOXEL_SERVICE_REFERENCE)};
#undef QUOXEL_SERVICE_REFERENCE
}

ServicePointers pointersOf(const Platform& platform) {
#define QUOXEL_SERVICE_POINTER(Interface, member) .member = &platform.member,
  return ServicePointers{QUOXEL_PLATFORM_SERVICES(QUOXEL_SERVICE_POINTER)};
#undef QUOXEL_SERVICE_POINTER
}

}  // namespace quoxel
