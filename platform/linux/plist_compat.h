#ifndef QUOXEL_PLATFORM_LINUX_PLIST_COMPAT_H_
#define QUOXEL_PLATFORM_LINUX_PLIST_COMPAT_H_

// The few libplist calls whose form changed in libplist 2.3 (Debian 12 has 2.2, Debian 13 2.6).
// QUOXEL_LIBPLIST_2_3 is set by the build when libplist is 2.3 or newer.

#include <plist/plist.h>

#include <cstdint>

namespace quoxel {

// Parses a binary or XML property list; *root is null when it is not one.
inline void plistFromMemory(const char* data, std::uint32_t length, plist_t* root) {
#ifdef QUOXEL_LIBPLIST_2_3
  plist_from_memory(data, length, root, nullptr);
#else
  plist_from_memory(data, length, root);
#endif
}

// Frees what plist_to_bin or plist_to_xml returned.
inline void plistMemFree(char* data) {
#ifdef QUOXEL_LIBPLIST_2_3
  plist_mem_free(data);
#else
  plist_to_bin_free(data);
#endif
}

// A signed integer node. libplist 2.2 keeps every integer as 64 unsigned bits, so a negative one
// is stored as its two's complement; 2.3 and newer would write that as a 128-bit integer.
inline plist_t plistNewInteger(std::int64_t value) {
#ifdef QUOXEL_LIBPLIST_2_3
  return plist_new_int(value);
#else
  return plist_new_uint(static_cast<std::uint64_t>(value));
#endif
}

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PLIST_COMPAT_H_
