#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_APPLICATION_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_APPLICATION_H_

#include <string>

#include "base/status.h"

namespace quoxel {

// What starts the application at a path.
struct ApplicationLaunch {
  enum class Kind {
    kProgram,       // `path` is an executable file to run
    kDesktopEntry,  // `path` is a .desktop file to launch through GIO
  };
  Kind kind = Kind::kProgram;
  std::string path;
};

// The application at `path`:
// - an executable regular file: that program;
// - a folder named "*.app": Contents/MacOS/<CFBundleExecutable of Contents/Info.plist>, or the
//   only file in Contents/MacOS when the property list names none;
// - another folder (an AppDir): its AppRun;
// - a regular file named "*.desktop": that entry.
// A program must be an executable regular file. Errors say what failed, for people:
// "cannot start /x/Runner.app: no executable in Contents/MacOS", "cannot start /x/y: Permission
// denied".
Result<ApplicationLaunch> resolveApplication(const std::string& path);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PROCESS_APPLICATION_H_
