#include "frontends/runner/core/request_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quoxel {
namespace {

// Closes a descriptor when it leaves scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Status refused(const std::string& path, const std::string& reason) {
  return Status::Error("cannot read the request file " + path + ": " + reason);
}

}  // namespace

Result<std::string> takeRequestFile(const std::string& path, const std::string& privateFolder) {
  const std::size_t slash = path.rfind('/');
  if (privateFolder.empty() || slash == std::string::npos ||
      path.substr(0, slash) != privateFolder) {
    return refused(path, "it is not in the private folder " + privateFolder);
  }
  // Non-blocking: a FIFO planted there must not hang the runner; it is refused below.
  Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    return refused(path, errno == ELOOP ? "it is a symbolic link" : strerror(errno));
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) return refused(path, strerror(errno));
  if (!S_ISREG(info.st_mode)) return refused(path, "it is not a regular file");
  if (info.st_uid != getuid()) return refused(path, "it belongs to another user");
  if (static_cast<std::size_t>(info.st_size) > kMaxRequestFileBytes) {
    return refused(path, "it is too large");
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    ssize_t got = read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refused(path, strerror(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  unlink(path.c_str());
  return text;
}

}  // namespace quoxel
