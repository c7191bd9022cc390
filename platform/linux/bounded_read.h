#ifndef QUOXEL_PLATFORM_LINUX_BOUNDED_READ_H_
#define QUOXEL_PLATFORM_LINUX_BOUNDED_READ_H_

#include <cstddef>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace quoxel {

// The whole content of the regular file at `path` (symbolic links followed). nullopt when it
// cannot be read, is not a regular file or holds more than `maxBytes` bytes.
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_BOUNDED_READ_H_
