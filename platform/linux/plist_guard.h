#ifndef QUOXEL_PLATFORM_LINUX_PLIST_GUARD_H_
#define QUOXEL_PLATFORM_LINUX_PLIST_GUARD_H_

#include <cstddef>
#include <string_view>

#include "base/status.h"

namespace quoxel {

// Property lists larger than this are not read (and not written).
inline constexpr std::size_t kMaxPlistFileBytes = std::size_t{64} << 20;
// Arrays and dictionaries nest at most this deep; the root dictionary is level 1.
inline constexpr int kMaxPlistNesting = 64;
// At most this many values (keys included) once parsed; bounds the parser's memory and time.
inline constexpr std::size_t kMaxPlistNodes = std::size_t{1} << 20;

// Checks, without building anything, that libplist can parse `bytes` in bounded time and
// memory. Fails on: more than kMaxPlistFileBytes; nesting deeper than kMaxPlistNesting; more
// than kMaxPlistNodes values; integers outside the signed 64-bit range; and for a binary list,
// a malformed trailer or offset table (field widths
// outside 1-8 bytes, offsets or references out of range), an object that runs past its table, an
// unknown, UID or null object, a cyclic reference, or objects referenced so many times over that
// the expanded tree would hold more nodes than the file has bytes (libplist copies a shared object
// for every reference to it; writers share only scalars, so honest files stay far below that).
// `binary` says which format libplist will parse `bytes` as.
Status checkPlistBytes(std::string_view bytes, bool binary);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PLIST_GUARD_H_
