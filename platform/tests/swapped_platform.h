#ifndef QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_
#define QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_

#include "platform/platform.h"

namespace quoxel {

// `base`'s services with each service `swapped` sets in place of its own (a null pointer keeps
// `base`'s), for tests and benchmarks: withServices(linux->platform(), {.log = &memoryLog}). The
// result has once-made values of its own (what the core computed for `base` may not hold for the
// swapped services).
inline Platform withServices(const Platform& base, const ServicePointers& swapped) {
  ServicePointers services = pointersOf(base);
#define QUOXEL_SWAP_SERVICE(Interface, member) \
  if (swapped.member != nullptr) services.member = swapped.member;
  QUOXEL_PLATFORM_SERVICES(QUOXEL_SWAP_SERVICE)
#undef QUOXEL_SWAP_SERVICE
  return makePlatform(services);
}

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_
