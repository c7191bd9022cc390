#ifndef QUOXEL_COMMANDS_RUNNER_BRIDGE_H_
#define QUOXEL_COMMANDS_RUNNER_BRIDGE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/menu.h"
#include "base/url.h"
#include "platform/platform.h"

namespace quoxel {

// The host bundle: the innermost ".app" folder above the main bundle that is not the runner's
// (a piece starting with "QuoxelRunner"); the main bundle itself when there is none. Computed
// afresh on every call; symlinks are not resolved.
Url appRootURL(const Bundle& mainBundle);

// "Contents/Applications/QuoxelRunner.app" inside appRootURL(). Not required to exist.
Url runnerAppURL(const Bundle& mainBundle);

// Every request sent carries a one-time proof that it comes from us: a last query item
// "proof=TOKEN" naming the file kRunnerProofFilePrefix + TOKEN of the private temporary folder,
// readable by the user alone, which holds the request's text without that item. The runner takes
// the item out and removes the file before it reads the rest; a link made anywhere else has no
// such file.
inline constexpr std::string_view kRunnerProofItem = "proof";
inline constexpr std::string_view kRunnerProofFilePrefix = "runner-proof-";

// What the runner serves, as the senders write it and the runner reads it:
// quoxelrunner://REQUEST?ITEM=VALUE&..., with these requests and query items.
inline constexpr std::string_view kRunnerScheme = "quoxelrunner";
namespace runner_request {
inline constexpr std::string_view kRunApp = "runApp";          // path, hidesOthers, item...
inline constexpr std::string_view kAddFolder = "addFolder";    // folder
inline constexpr std::string_view kShowOutput = "showOutput";  // title, status, cut, file
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kHidesOthers = "hidesOthers";
inline constexpr std::string_view kItem = "item";
inline constexpr std::string_view kFolder = "folder";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kCut = "cut";
inline constexpr std::string_view kFile = "file";
}  // namespace runner_request

// Runs on the workspace's worker thread with the description of a failed runner launch; the
// error line is logged after it returns.
using RunnerFailureStep = std::function<void(const std::string& errorDescription)>;

// Sends `request` to the runner: to the runner bundle when something is at runnerAppURL() (a new
// instance, activated; "Open runner succeed." or, after `failureStep`, "Failed to open runner:
// %@" once the workspace answers), else to whatever handles the "quoxelrunner" scheme (no answer,
// nothing logged). A request too long for one argument (thousands of selected items) reaches the
// runner bundle as the path of a private file holding the same URL text, which the runner reads
// and removes. Returns at once; `done` hears whether the runner (or the scheme's handler) could
// be started, or that the private folder cannot hold the request's proof (nothing is sent then).
void sendToRunner(Platform& platform, const Url& request, RunnerFailureStep failureStep = {},
                  CommandCompletion done = {});

// Sends "quoxelrunner://addFolder", with the item "folder" = the folder's path when given.
void requestAddFolder(Platform& platform, const std::optional<Url>& folder,
                      CommandCompletion done = {});

// Opens the host application (appRootURL()) without starting a second instance. `completion`
// may be empty.
void openHostApplication(Platform& platform, OpenCompletion completion);

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_RUNNER_BRIDGE_H_
