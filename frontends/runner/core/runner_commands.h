#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_

#include <functional>
#include <string>
#include <string_view>

#include "frontends/runner/core/runner_request.h"
#include "platform/platform.h"

namespace quoxel {

inline constexpr int kRunnerSuccess = 0;
inline constexpr int kRunnerFailure = 1;
inline constexpr int kRunnerBadRequest = 2;

// Tells the user what failed: `headline` in plain words, `detail` under it (the alert: a dialog
// where the runner has one, else standard error), and logs both at the error level. Returns
// `exitCode`.
int runnerFailure(Platform& platform, std::string_view headline, std::string_view detail,
                  int exitCode);

// What the output window of a script action's run shows, every text ready to show. `output` is
// as the script wrote it, in any encoding.
struct ScriptOutputView {
  std::string windowTitle;
  std::string statusLine;
  std::string cutNote;  // empty when the whole output is there
  std::string output;
  std::string copyLabel;
  std::string closeLabel;
};

// Shows `view` in a window and returns once the user has closed it; false when no window can be
// shown (no display).
using ShowScriptOutput = std::function<bool(const ScriptOutputView& view)>;

// Serves the request the runner was started with: a "quoxelrunner://" URL, or the path of a
// request file in the private temporary folder holding one (how requests too long for one
// argument arrive; see takeRequestFile). Any link from anywhere can reach the runner: every
// request is checked before anything runs, and its proof (see takeProof) taken out first.
// `showOutput` shows the output of a run (performShowOutput).
int serveRequest(Platform& platform, std::string_view argument,
                 const ShowScriptOutput& showOutput = {});

// Opens the request's items with its application through the workspace and waits for the
// outcome, when the application is the applicationPath of an enabled application action of the
// stored settings, read now, and every item lies in an enabled watched folder, read now too
// (links and ".." resolved first); anything else is refused and nothing starts. Exit code
// kRunnerSuccess, or kRunnerFailure with the failure reported.
int performRunApp(Platform& platform, const RunAppRequest& request);

// Adds the folder (asked for through the open panel when the request names none) to the
// "folders" setting as an enabled record, by the rule of folderPathToWatch: an existing folder,
// listed once; then posts FolderDidUpdate. A folder named by a request that is not `proven` to
// come from Quoxel (see takeProof) is added only when the user agrees in an alert naming it
// ("Cancel" first, so the default and the answer without a display). The stored list is left
// untouched when it cannot be read whole.
int performAddFolder(Platform& platform, const AddFolderRequest& request, bool proven);

// Shows the output of a script action's run, taken from its private file (takeRequestFile), with
// how the run ended, through `showOutput`, or on standard output where it shows none. Only a
// request `proven` to come from Quoxel is served: any link can reach the runner. Exit code
// kRunnerSuccess once the window is closed, or kRunnerFailure with the failure reported.
int performShowOutput(Platform& platform, const ShowOutputRequest& request, bool proven,
                      const ShowScriptOutput& showOutput);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_
