#ifndef QUOXEL_PLATFORM_LINUX_LINUX_FILE_SYSTEM_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_FILE_SYSTEM_H_

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace quoxel {

// The folders the file system works in, taken from the environment by default.
struct FileSystemLocations {
  // $XDG_RUNTIME_DIR when set to an absolute path, else "".
  std::string runtimeDirectory;
  // $TMPDIR when set to an absolute path, else "/tmp".
  std::string temporaryBase;
  // $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share (HOME from the password
  // database when unset).
  std::string dataHome;
  // $XDG_CACHE_HOME when set to an absolute path, else $HOME/.cache; "" for none.
  std::string cacheHome;
};

FileSystemLocations fileSystemLocationsFromEnvironment();

// The file system of a program whose bundle identifier is `bundleIdentifier`:
// - temporaryDirectory: $XDG_RUNTIME_DIR/quoxel, else $TMPDIR/quoxel-<uid>, else (another user
//   may have made /tmp/quoxel-<uid> first) CACHE_HOME/quoxel/tmp, each used only when it is a
//   real folder (not a symlink) owned by the user and closed to group and others. Every process
//   of the user with the same environment reaches the same folder. When none can be had the URL
//   names a folder that does not exist, so that writes into it fail.
// - the Application Scripts folder: DATA_HOME/quoxel/Application Scripts/<bundleIdentifier>/.
// - createFileAtPath writes a temporary file beside the target and renames it into place, so a
//   symlink at the target is replaced, never followed, and the permission bits are exact (not
//   narrowed by the umask).
// - removeItemAtURL never follows a symlink, neither at the URL nor inside a folder.
std::unique_ptr<FileSystem> makeLinuxFileSystem(const std::string& bundleIdentifier);
std::unique_ptr<FileSystem> makeLinuxFileSystem(const std::string& bundleIdentifier,
                                                FileSystemLocations locations);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_FILE_SYSTEM_H_
