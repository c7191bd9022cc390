/*
 * Checks a request file's place, type and owner, reads it within the size limit and only then
 * unlinks it, so a refusal at any step leaves the file where it was.
 */
#include "frontends/runner/core/request_file.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/bounded_read.h"

namespace quoxel {
namespace {

Status refused(const std::string& path, const std::string& reason) {
  return Status::Error("cannot read the request file " + path + ": " + reason);
}

}  // namespace

Result<std::string> takeRequestFile(const std::string& path, const std::string& privateFolder) {
  // Comparing the text before the last slash admits direct children only: with /tmp/q as the
  // folder, /tmp/q/r passes, but /tmp/q/a/r and /tmp/q/../r do not.
  const std::size_t slash = path.rfind('/');
  if (privateFolder.empty() || slash == std::string::npos ||
      path.substr(0, slash) != privateFolder) {
    return refused(path, "it is not in the private folder " + privateFolder);
  }
  // The folder is the user's alone (mode 0700): what is checked here stays so until it is read.
  struct stat info;
  // lstat describes a link itself; stat would follow it, and the symlink test below could never
  // succeed.
  if (lstat(path.c_str(), &info) != 0) return refused(path, strerror(errno));
  if (S_ISLNK(info.st_mode)) return refused(path, "it is a symbolic link");
  if (!S_ISREG(info.st_mode)) return refused(path, "it is not a regular file");
  if (info.st_uid != getuid()) return refused(path, "it belongs to another user");
  std::optional<Bytes> text = readWholeFile(path, kMaxRequestFileBytes);
  if (!text) return refused(path, "it cannot be read, or it is too large");
  unlink(path.c_str());
  return std::string(textView(*text));
}

}  // namespace quoxel
