/*
 * Puts an action's script on disk and starts runner.sh on it. writeScriptFile comes first and
 * gives the URL that the caller passes to runScript, which locates the runner, creates a task and
 * launches it. Failures before the launch and the result after it both end in the log and in
 * `done`, so a caller can release its resources there.
 */
#include "actions/run_script.h"

#include <memory>
#include <optional>

#include "actions/application_scripts.h"
#include "platform/bytes.h"

namespace quoxel {
namespace {

constexpr std::uint32_t kScriptPermissions = 0755;
constexpr std::size_t kMaxFileNameBytes = 255;

// Paths are neither quoted nor escaped: "/a" and "/b c" give "/a /b c". An empty list gives "", so
// the runner still receives a third argument.
std::string joinedWithSpaces(const std::vector<std::string>& paths) {
  std::string joined;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(paths[i]);
  }
  return joined;
}

// Whether `name` can be used as one file name inside a folder: not empty, not "." or "..",
// without "/" or NUL, and at most 255 bytes long.
bool isSingleFileName(std::string_view name) {
  // The explicit length 2 keeps the NUL in the search set; a view built from the bare literal
  // would end before it and hold only "/".
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxFileNameBytes &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<Url> writeScriptFile(Platform& platform, std::string_view name,
                                   std::string_view script) {
  // The name is checked with its suffix on: 252 bytes become 255 and pass, 253 become 256 and
  // fail, and an empty name becomes the valid ".sh".
  std::string fileName = std::string(name) + ".sh";
  Url file = platform.files.temporaryDirectory().appendingPathComponent(fileName);
  // A "/" or NUL in an action's name must never steer the write out of the private folder.
  bool written =
      isSingleFileName(fileName) &&
      platform.files.createFileAtPath(file.path(), bytesFromText(script), kScriptPermissions);
  if (!written) {
    platform.log.log(LogLevel::kDebug, "failed to copy script file");
    return std::nullopt;
  }
  platform.log.log(LogLevel::kDebug, formatLogMessage("script copied to %@", {file.path()}));
  return file;
}

void runScript(Platform& platform, const Url& scriptFile, const std::string& shell,
               const std::vector<std::string>& targetPaths, TaskEnvironment environment,
               CommandCompletion done) {
  // Holds `done` by reference, which is fine only because it is called before runScript returns;
  // the task's completion below takes a copy instead.
  auto cannotStart = [&platform, &done](const std::string& error) {
    platform.log.log(LogLevel::kDebug, formatLogMessage("%@", {error}));
    complete(done, error);
  };
  std::optional<Url> runner = runnerScriptURL(platform);
  if (!runner) return cannotStart("the Application Scripts folder cannot be located");
  Result<std::unique_ptr<UserUnixTask>> task = platform.userTasks.initWithURL(*runner);
  if (!task.ok()) return cannotStart(task.status().message());
  Log& log = platform.log;
  task.value()->executeWithArguments(
      {shell, scriptFile.path(), joinedWithSpaces(targetPaths)}, std::move(environment),
      [&log, done](std::optional<std::string> errorDescription) {
        if (errorDescription)
          log.log(LogLevel::kDebug, formatLogMessage("%@", {*errorDescription}));
        // Logged after a failed run too, so this line marks the end of the run and not its
        // success.
        log.log(LogLevel::kDebug, "complete");
        complete(done, std::move(errorDescription));
      });
}

}  // namespace quoxel
