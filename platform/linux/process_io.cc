/*
 * Wraps the blocking descriptor calls so that a signal's interruption is retried and not taken for
 * an error or the end of input.
 */
#include "platform/linux/process_io.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace quoxel {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

int UniqueFd::closeNow() {
  const int result = close(fd_);
  // Keeps the destructor from closing the number again, when it may already belong to another
  // file.
  fd_ = -1;
  return result;
}

std::string errorText(int error) { return strerror(error); }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte write counts as refusal; retrying it could loop forever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> readLine(int fd) {
  std::string line;
  bool any = false;
  for (;;) {
    char c;
    ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  // Tells a blank line from the end: "a\n\nb" gives "a", "", "b", then nullopt.
  if (!any) return std::nullopt;
  return line;
}

}  // namespace quoxel
