#ifndef QUOXEL_ACTIONS_RUN_SCRIPT_H_
#define QUOXEL_ACTIONS_RUN_SCRIPT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu.h"
#include "platform/platform.h"
#include "platform/url.h"

namespace quoxel {

// Writes `script` (UTF-8, byte for byte, mode 0755) to "<name>.sh" in the private temporary
// folder and logs "script copied to %@" or "failed to copy script file". A name that is not a
// single file name is never written. The file's URL, or nullopt when it was not written: the
// only path that may reach the runner is that of a file just written there.
std::optional<Url> writeScriptFile(Platform& platform, std::string_view name,
                                   std::string_view script);

// Starts the runner script with three arguments: `shell`, the script file's path, and
// `targetPaths` joined by single spaces, and with `environment`. Returns at once; logs "%@" with
// the error when the runner cannot be started or fails, and "complete" when it has ended; `done`
// hears the same.
void runScript(Platform& platform, const Url& scriptFile, const std::string& shell,
               const std::vector<std::string>& targetPaths, TaskEnvironment environment,
               CommandCompletion done = {});

}  // namespace quoxel

#endif  // QUOXEL_ACTIONS_RUN_SCRIPT_H_
