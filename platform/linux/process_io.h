#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_IO_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_IO_H_

#include <optional>
#include <string>
#include <string_view>

namespace quoxel {

// Owns a file descriptor and closes it when it leaves scope; a negative descriptor is none.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and returns what close returned: a deferred write error may surface only here.
  int closeNow();

 private:
  int fd_;
};

// The system's text for an errno value ("No such file or directory").
std::string errorText(int error);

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
