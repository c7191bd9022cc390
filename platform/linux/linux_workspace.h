#ifndef QUOXEL_PLATFORM_LINUX_LINUX_WORKSPACE_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_WORKSPACE_H_

#include <memory>
#include <optional>
#include <string>

#include "base/status.h"
#include "platform/workspace.h"

namespace quoxel {

// The workspace of the desktop session:
// - openURL: the GIO default handler of "x-scheme-handler/<scheme>" (XDG mimeapps.list); false
//   when there is none or its program is missing (checked first: GIO reports a launch as done
//   before the program's exec has failed).
// - openURLs / openApplicationAtURL: the application at the URL is an executable file, a "*.app"
//   bundle (Contents/MacOS/<CFBundleExecutable>), an AppDir (its AppRun) or a ".desktop" file
//   (launched through GIO, whose Exec line's %f/%F/%u/%U decide how the URLs arrive). Programs
//   get one argument per URL, the local path of a file URL and the text of any other URL,
//   standard input from /dev/null, no descriptor of ours, and a session of their own so they
//   outlive us. On Linux URLs reach an application only through a new process, so openURLs
//   always starts one. So does openApplicationAtURL: an application that keeps one instance (a
//   GApplication with a D-Bus name, as Quoxel's own) hands a second start to the one that runs,
//   which raises its window.
// The work and the completion run on a worker thread. Nothing raises a RunningApplication's
// windows (there is no portable way on Linux; a new program comes to the front by itself).
std::unique_ptr<Workspace> makeLinuxWorkspace();

// Whether the workspace could start the application at `path`, checked the way openURLs checks
// it before starting anything: Ok, or an error for people ("cannot start /x/y: Permission
// denied").
Status checkApplicationCanStart(const std::string& path);

// The name a desktop entry at `path` shows, localised for the user's language; nullopt when
// `path` is no valid desktop entry.
std::optional<std::string> desktopEntryName(const std::string& path);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_WORKSPACE_H_
