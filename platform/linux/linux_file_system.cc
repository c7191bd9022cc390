/*
 * Carries out file work through POSIX calls: private temporary and scripts folders, queries,
 * size-limited reads, whole-file writes and recursive removal. The base folders are chosen once,
 * from the environment or by the caller, and stay fixed in the object, which has no other state
 * than the scripts folder derived from them. A write goes to a randomly named file in the target
 * folder and is then renamed over the final name, so a reader sees the old contents or the new,
 * not a half. Writing and removal act relative to an opened folder, so all their steps hit the
 * same one even if its path changes meanwhile.
 */
#include "platform/linux/linux_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/linux/bounded_read.h"
#include "platform/linux/process_environment.h"
#include "platform/linux/process_io.h"

namespace quoxel {

namespace {

constexpr std::uint32_t kDefaultFilePermissions = 0644;
constexpr std::uint32_t kPrivateFolderPermissions = 0700;

// A folder nobody else can reach into: a real folder (not a symlink) of ours, closed to group
// and others.
bool isPrivateFolder(const std::string& path) {
  // lstat looks at the entry itself, so a link is refused even when it leads to a private folder.
  // Mode 0700 passes; 0750 leaves 050 under the mask and fails.
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::string& path) {
  // A failed mkdir is not an error yet, as the folder may be there from before; the check at the
  // end decides. The mode of an existing folder is left alone.
  if (mkdir(path.c_str(), kPrivateFolderPermissions) == 0) {
    // The umask may have narrowed the mode; make it exact.
    chmod(path.c_str(), kPrivateFolderPermissions);
  }
  return isPrivateFolder(path);
}

// Creates every missing folder of `path` with `mode`. Errors as "cannot create PATH: REASON".
Status makeFolders(const std::string& path, mode_t mode) {
  // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then, when no slash is left,
  // the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
      return Status::Error("cannot create " + prefix + ": " + errorText(errno));
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST above is also what a plain file or a dangling link gives, so the finished path is
  // looked at once more.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    return Status::Error("cannot create " + path + ": " + errorText(errno));
  }
  if (!S_ISDIR(info.st_mode)) return Status::Error("cannot create " + path + ": Not a directory");
  return Status::Ok();
}

Url folderURL(const std::string& path) { return Url::fileURLWithPath(path + "/"); }

// Opens a new file with a random name in `folder`, never reusing an existing name.
int createTemporaryFile(int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return -1;
    char text[40];
    std::snprintf(text, sizeof text, ".quoxel-%016llx.tmp", random);
    // O_EXCL makes the call fail on a name already taken, a symbolic link included. Mode 0600
    // keeps the contents closed to others until the final permissions are set.
    int fd = openat(folder, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a taken name is worth another try; any other failure ends the loop with -1.
    if (fd >= 0 || errno != EEXIST) {
      name = text;
      return fd;
    }
  }
  return -1;
}

// Removes `name` in `folder`, a folder's contents first. Never follows a symlink. Returns 0 or
// the errno of the first failure.
int removeEntry(int folder, const char* name) {
  // Works depth first, because a folder can be removed only when empty. Each level keeps its
  // folder open while it handles the entries below.
  struct stat info;
  if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return unlinkat(folder, name, 0) == 0 ? 0 : errno;
  // O_NOFOLLOW covers an entry replaced by a link between the check above and this open: the open
  // fails instead of leading elsewhere.
  int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* entries = fdopendir(fd);
  if (entries == nullptr) {
    // Saved first because close may change errno. When fdopendir succeeds it takes over the
    // descriptor, and closedir closes it.
    int error = errno;
    close(fd);
    return error;
  }
  int error = 0;
  while (const dirent* entry = readdir(entries)) {
    // Following these two would descend into the same folder again or climb to its parent.
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    error = removeEntry(dirfd(entries), entry->d_name);
    // The first failure stops the work; entries removed before it stay removed.
    if (error != 0) break;
  }
  closedir(entries);
  if (error != 0) return error;
  return unlinkat(folder, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Splits an absolute path into its folder and last name; false when it names no file.
bool splitFilePath(std::string_view path, std::string& folder, std::string& name) {
  // "/a/b" gives "/a" and "b", and "/b" gives "/" and "b". Relative paths, "/a/" and "/" itself
  // are refused, as are the last names "." and "..".
  if (path.empty() || path.front() != '/' || path.back() == '/') return false;
  std::size_t slash = path.rfind('/');
  folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
  name = std::string(path.substr(slash + 1));
  return name != "." && name != "..";
}

class LinuxFileSystem final : public FileSystem {
 public:
  // scriptsFolder_ is built from locations_, not from the moved parameter, so locations_ must stay
  // declared first.
  LinuxFileSystem(const std::string& bundleIdentifier, FileSystemLocations locations)
      : locations_(std::move(locations)),
        scriptsFolder_(locations_.dataHome + "/quoxel/Application Scripts/" + bundleIdentifier) {}

  // Tries the runtime folder, the shared temporary folder and the user's cache in turn, and takes
  // the first that proves to be private.
  Url temporaryDirectory() override {
    if (!locations_.runtimeDirectory.empty() && isPrivateFolder(locations_.runtimeDirectory)) {
      std::string path = locations_.runtimeDirectory + "/quoxel";
      if (makePrivateFolder(path)) return folderURL(path);
    }
    // Users share this base, so the user id keeps their names apart: id 1000 under "/tmp" gives
    // "/tmp/quoxel-1000".
    std::string shared = locations_.temporaryBase + "/quoxel-" + std::to_string(getuid());
    if (makePrivateFolder(shared)) return folderURL(shared);
    // Someone else has the shared name. Every process of the user falls back to the same
    // folder, one nobody else can take, so what one leaves there for another is found.
    if (!locations_.cacheHome.empty()) {
      const std::string parent = locations_.cacheHome + "/quoxel";
      const std::string fallback = parent + "/tmp";
      if (makeFolders(parent, kPrivateFolderPermissions).ok() && makePrivateFolder(fallback)) {
        return folderURL(fallback);
      }
    }
    // Writes into a folder that does not exist fail, which is what the callers expect when no
    // private folder can be had.
    return folderURL("/nonexistent/quoxel-" + std::to_string(getuid()));
  }

  // Follows links, so a dangling link counts as not existing, and so does a path that may not be
  // searched.
  bool fileExistsAtPath(std::string_view path) const override {
    struct stat info;
    return stat(std::string(path).c_str(), &info) == 0;
  }

  bool isDirectoryAtPath(std::string_view path) const override {
    struct stat info;
    return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  // False means the name still holds what it held before, since the rename is the last step and
  // happens whole or not at all.
  bool createFileAtPath(std::string_view path, const Bytes& contents,
                        std::optional<std::uint32_t> posixPermissions) override {
    std::string folderPath;
    std::string name;
    if (!splitFilePath(path, folderPath, name)) return false;
    UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return false;
    std::string temporaryName;
    bool written = false;
    {
      UniqueFd file(createTemporaryFile(folder.get(), temporaryName));
      // Nothing was created at this point, so there is no temporary file to remove.
      if (!file.valid()) return false;
      // The order matters: data and mode are complete and flushed before the rename, so a crash
      // does not leave the name on a file whose contents never reached the disk. fchmod is not
      // narrowed by the umask.
      written =
          writeAll(file.get(), textView(contents)) &&
          fchmod(file.get(), posixPermissions.value_or(kDefaultFilePermissions) & 07777) == 0 &&
          fsync(file.get()) == 0;
    }
    // rename replaces whatever is at the name, a symlink included, without following it.
    if (written && renameat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) == 0) {
      return true;
    }
    // Reached after a failed write as well as a failed rename, so the temporary file is not left
    // behind.
    unlinkat(folder.get(), temporaryName.c_str(), 0);
    return false;
  }

  std::optional<Bytes> contentsAtPath(std::string_view path, std::size_t maxBytes) const override {
    return readWholeFile(std::string(path), maxBytes);
  }

  Status createDirectoryAtURL(const Url& url, bool withIntermediateDirectories,
                              std::optional<std::uint32_t> posixPermissions) override {
    std::string path = url.path();
    if (path.empty() || path.front() != '/') {
      return Status::Error("cannot create " + url.absoluteString() + ": not a file path");
    }
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      // An existing folder is accepted only together with intermediate folders, and its
      // permissions stay as they are even when others were asked for.
      if (S_ISDIR(info.st_mode) && withIntermediateDirectories) return Status::Ok();
      return Status::Error("cannot create " + path + ": File exists");
    }
    if (withIntermediateDirectories) {
      std::size_t slash = path.rfind('/');
      if (slash > 0) {
        // Parents get the ordinary mode, narrowed by the umask; posixPermissions applies to the
        // last folder only. For "/a" the slash is at 0 and there are no parents to make.
        Status parents = makeFolders(path.substr(0, slash), 0777);
        if (!parents.ok()) return parents;
      }
    }
    // With explicit permissions the folder starts closed to others and is opened up afterwards, so
    // it is at no moment wider than asked.
    mode_t mode = posixPermissions ? kPrivateFolderPermissions : 0777;
    if (mkdir(path.c_str(), mode) != 0) {
      return Status::Error("cannot create " + path + ": " + errorText(errno));
    }
    if (posixPermissions) {
      // Setting the mode through a descriptor opened without following links keeps it off the
      // target of a link put at this name since the mkdir.
      UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!folder.valid() || fchmod(folder.get(), *posixPermissions & 07777) != 0) {
        return Status::Error("cannot set the permissions of " + path + ": " + errorText(errno));
      }
    }
    return Status::Ok();
  }

  std::optional<std::string> resolvingSymlinksInPath(std::string_view path) const override {
    // realpath would resolve a relative path against the working folder, so such paths are turned
    // away first. A path that does not exist also gives nullopt.
    if (!path.starts_with('/')) return std::nullopt;
    char* resolved = realpath(std::string(path).c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string text(resolved);
    free(resolved);
    return text;
  }

  Result<FileAttributes> attributesOfItemAtPath(std::string_view path) const override {
    std::string text(path);
    struct stat info;
    // lstat describes a link itself; with stat, isSymbolicLink could not become true.
    if (lstat(text.c_str(), &info) != 0) {
      return Status::Error("cannot read the attributes of " + text + ": " + errorText(errno));
    }
    FileAttributes attributes;
    attributes.posixPermissions = info.st_mode & 07777;
    attributes.isDirectory = S_ISDIR(info.st_mode);
    attributes.isSymbolicLink = S_ISLNK(info.st_mode);
    attributes.isRegularFile = S_ISREG(info.st_mode);
    attributes.isOwnedByCurrentUser = info.st_uid == getuid();
    return attributes;
  }

  Status removeItemAtURL(const Url& url) override {
    std::string folderPath;
    std::string name;
    std::string path = url.path();
    if (!splitFilePath(path, folderPath, name)) {
      return Status::Error("cannot remove " + url.absoluteString() + ": not a removable path");
    }
    // Links in the parent path are followed, but the last name is handled by removeEntry, which
    // removes a link and not its target.
    UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int error = folder.valid() ? removeEntry(folder.get(), name.c_str()) : errno;
    if (error != 0) return Status::Error("cannot remove " + path + ": " + errorText(error));
    return Status::Ok();
  }

  // The directory and domain asked for are ignored: each request gives the scripts folder. Unless
  // `create` is set, it may not exist yet.
  Result<Url> URLForDirectory(SearchPathDirectory, SearchPathDomain, bool create) override {
    if (create) {
      Status made = makeFolders(scriptsFolder_, kPrivateFolderPermissions);
      if (!made.ok()) return made;
    }
    return folderURL(scriptsFolder_);
  }

  std::vector<Url> URLsForDirectory(SearchPathDirectory, SearchPathDomain) const override {
    return {folderURL(scriptsFolder_)};
  }

 private:
  const FileSystemLocations locations_;
  const std::string scriptsFolder_;
};

}  // namespace

FileSystemLocations fileSystemLocationsFromEnvironment() {
  FileSystemLocations locations;
  // May stay empty, in which case temporaryDirectory goes straight to the shared base.
  locations.runtimeDirectory = absoluteEnvironment("XDG_RUNTIME_DIR");
  locations.temporaryBase = absoluteEnvironment("TMPDIR");
  if (locations.temporaryBase.empty()) locations.temporaryBase = "/tmp";
  locations.dataHome = userDataFolder();
  locations.cacheHome = userCacheFolder();
  return locations;
}

std::unique_ptr<FileSystem> makeLinuxFileSystem(const std::string& bundleIdentifier) {
  return makeLinuxFileSystem(bundleIdentifier, fileSystemLocationsFromEnvironment());
}

std::unique_ptr<FileSystem> makeLinuxFileSystem(const std::string& bundleIdentifier,
                                                FileSystemLocations locations) {
  return std::make_unique<LinuxFileSystem>(bundleIdentifier, std::move(locations));
}

}  // namespace quoxel
