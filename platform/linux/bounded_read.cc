#include "platform/linux/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quoxel {

std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info;
  // A FIFO or a device could block or never end: only regular files.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  constexpr std::size_t kChunk = 64 * 1024;
  bool ok = true;
  while (ok) {
    const std::size_t done = bytes.size();
    bytes.resize(done + kChunk);
    const ssize_t got = ::read(fd, bytes.data() + done, kChunk);
    bytes.resize(done + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0 && bytes.size() <= maxBytes;  // the file may have grown since fstat
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace quoxel
