#ifndef QUOXEL_PLATFORM_FILE_SYSTEM_H_
#define QUOXEL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/status.h"
#include "base/url.h"

namespace quoxel {

enum class SearchPathDirectory { kApplicationScripts = 23 };
enum class SearchPathDomain { kUser = 1 };

struct FileAttributes {
  std::optional<std::int64_t> posixPermissions;  // the mode's permission bits (07777)
  bool isDirectory = false;
  bool isSymbolicLink = false;
  bool isRegularFile = false;
  bool isOwnedByCurrentUser = false;  // the calling process's user owns the item
};

// File operations of the calling process. Thread-safe. Paths are absolute file-system paths.
class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // The process's private temporary folder (created on first use, mode 0700, owned by the user,
  // not a symlink), as a directory file URL.
  virtual Url temporaryDirectory() = 0;

  // Whether a file or folder is at `path`, following symlinks: a dangling symlink counts as
  // nothing.
  virtual bool fileExistsAtPath(std::string_view path) const = 0;

  // Whether a folder is at `path`, symlinks followed (a link to a folder counts).
  virtual bool isDirectoryAtPath(std::string_view path) const = 0;

  // Writes `contents` to `path`, replacing a file there, with the given permission bits (or
  // 0644). Never follows a symlink at `path`; the parent folder must exist. False on failure.
  virtual bool createFileAtPath(std::string_view path, const Bytes& contents,
                                std::optional<std::uint32_t> posixPermissions) = 0;

  // Creates the folder; with `withIntermediateDirectories` its missing parents too. Fails
  // (message for people) when it exists already as a file, or a parent is missing without the
  // flag.
  virtual Status createDirectoryAtURL(const Url& url, bool withIntermediateDirectories,
                                      std::optional<std::uint32_t> posixPermissions) = 0;

  // The bytes of the regular file at `path`, symlinks followed; nullopt when it cannot be read
  // or holds more than `maxBytes`.
  virtual std::optional<Bytes> contentsAtPath(std::string_view path,
                                              std::size_t maxBytes) const = 0;

  // `path` as the kernel reaches it (realpath): absolute, with ".", ".." and every symlink on
  // the way resolved. nullopt when some part of it is missing, not a folder where one is needed,
  // or a symlink loop.
  virtual std::optional<std::string> resolvingSymlinksInPath(std::string_view path) const = 0;

  // Attributes of the item at `path`, not following a final symlink.
  virtual Result<FileAttributes> attributesOfItemAtPath(std::string_view path) const = 0;

  // Removes the file, symlink or folder (with its contents) at `url`.
  virtual Status removeItemAtURL(const Url& url) = 0;

  // The caller's own folder of `directory` kind; with `create`, made when missing (mode 0700).
  virtual Result<Url> URLForDirectory(SearchPathDirectory directory, SearchPathDomain domain,
                                      bool create) = 0;
  // The folders of `directory` kind (may be empty); nothing is created.
  virtual std::vector<Url> URLsForDirectory(SearchPathDirectory directory,
                                            SearchPathDomain domain) const = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_FILE_SYSTEM_H_
