#ifndef QUOXEL_BASE_ARGUMENT_LIMIT_H_
#define QUOXEL_BASE_ARGUMENT_LIMIT_H_

#include <cstddef>

namespace quoxel {

// The most bytes a single argument or environment entry ("NAME=VALUE") of a started program may
// take, its terminating NUL included: Linux refuses to start a program with a longer one
// ("Argument list too long"), however small the rest is.
inline constexpr std::size_t kMaxArgumentBytes = 128 * 1024;

// Whether a text of `length` bytes (without a terminating NUL) fits in one argument or
// environment entry.
inline bool fitsInOneArgument(std::size_t length) { return length < kMaxArgumentBytes; }

}  // namespace quoxel

#endif  // QUOXEL_BASE_ARGUMENT_LIMIT_H_
