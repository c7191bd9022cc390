#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_IO_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_IO_H_

#include <optional>
#include <string>
#include <string_view>

namespace quoxel {

// Writes all of `bytes` to `fd`, retrying after interruptions and short writes. False when the
// descriptor refuses them.
bool writeAll(int fd, std::string_view bytes);

// Reads `fd` until the end. Stops (keeping what came) on a read error.
std::string readAll(int fd);

// Reads one line from `fd` a byte at a time (nothing beyond the line is consumed), without its
// line feed. nullopt at the end of input before any byte.
std::optional<std::string> readLine(int fd);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PROCESS_IO_H_
