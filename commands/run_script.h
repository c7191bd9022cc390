#ifndef QUOXEL_COMMANDS_RUN_SCRIPT_H_
#define QUOXEL_COMMANDS_RUN_SCRIPT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu.h"
#include "base/url.h"
#include "model/action_model.h"
#include "platform/platform.h"

namespace quoxel {

// Writes `script` (UTF-8, byte for byte, mode 0755) to "<name>.sh" in the private temporary
// folder and logs "script copied to %@" or "failed to copy script file". A name that is not a
// single file name is never written. The file's URL, or nullopt when it was not written: the
// only path that may reach the runner is that of a file just written there.
std::optional<Url> writeScriptFile(Platform& platform, std::string_view name,
                                   std::string_view script);

// The variable naming the file runner.sh writes its log line to (in the private temporary
// folder, mode 0600); runner.sh writes none without it.
inline constexpr std::string_view kRunnerLogVariable = "QUOXEL_RUNNER_LOG";

// What the user learns of a script run, and what it runs on.
struct ScriptRun {
  std::string actionName;
  std::size_t itemCount = 0;
  // The one target of a run among several (perItem), named when it fails; else empty.
  std::string itemPath;
  ScriptRunPlace place = ScriptRunPlace::background;
};

// Starts the runner script with `shell`, the script file's path and `scriptArguments` (what the
// script gets as its positional parameters), and with `environment` plus kRunnerLogVariable.
// Returns at once; logs "%@" with the error when the runner cannot be started or fails, and
// "complete" when it has ended; `done` hears the same. The user is told: when runner.sh cannot run,
// by an alert ("Quoxel's runner script is not installed; open Quoxel Settings › Setup" when it is
// missing, else "Quoxel cannot run its runner script: REASON; open Quoxel Settings › Setup"); while
// the script runs longer than 2 s, by a notice "Running “NAME” on N items…" whose "Stop" ends it;
// when it fails, by a notice (in place of that one) with the action's name, the run's item, how it
// ended and the last lines of its standard error, or by an alert where no notification service
// answers. A notice still shown when the script succeeds is withdrawn. A stopped run reaches
// `done` as a failure.
// A run in the terminal (`run.place`) opens a window of the user's terminal (platform.terminals)
// that shows the script as it runs and stays until a key is pressed: no running notice there;
// without a terminal nothing runs and the failure is told like a failed script's. A run that
// shows its output captures it, and when it ends the runner shows it in a window with how it
// ended ("quoxelrunner://showOutput?title=NAME&status=ERROR&cut=true|false&file=PATH", the output
// in a private file the runner takes), in place of a failure notice; when the runner cannot be
// started, the notices tell the end as for any run.
void runScript(Platform& platform, const ScriptRun& run, const Url& scriptFile,
               const std::string& shell, std::vector<std::string> scriptArguments,
               TaskEnvironment environment, CommandCompletion done = {});

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_RUN_SCRIPT_H_
