#ifndef QUOXEL_PLATFORM_USER_UNIX_TASK_H_
#define QUOXEL_PLATFORM_USER_UNIX_TASK_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/status.h"
#include "base/url.h"

namespace quoxel {

// How many bytes of a script's standard error its outcome keeps: the last ones it wrote.
inline constexpr std::size_t kStandardErrorTailBytes = 8 * 1024;

// How many bytes of a script's output a task that captures it keeps: the first ones it wrote.
inline constexpr std::size_t kCapturedOutputBytes = 1024 * 1024;

// How a script ended.
struct TaskOutcome {
  // nullopt for a clean exit, else what went wrong: could not start, "the script exited with
  // status 3", killed by a signal.
  std::optional<std::string> errorDescription;
  // The last kStandardErrorTailBytes the script (and what it started) wrote to standard error,
  // as written; empty when the task captured its output.
  std::string standardError = {};
  // For a task that captures its output (TaskOptions::capturesOutput): the first
  // kCapturedOutputBytes of what the script wrote to standard output and standard error, in the
  // order written, and whether more came that was left out.
  std::string output = {};
  bool outputCut = false;
};

// Called exactly once when the script has ended, on a worker thread.
using TaskCompletion = std::function<void(TaskOutcome outcome)>;

// Called at most once, on the same worker thread before the completion, when the script is still
// running `after` its start.
struct TaskProgress {
  std::chrono::milliseconds after{0};
  std::function<void()> stillRunning;
};

// Where a script runs and where its output goes; the default runs it in the background with its
// output passed on to ours.
struct TaskOptions {
  // Non-empty: the script runs in a new window of this terminal (Terminals::terminalCommand),
  // with standard input and output the terminal's, and the window stays open after the script
  // has ended, showing its exit status, until the user presses Enter. The completion then comes
  // when the script has ended (or when the terminal was closed first, or could not start it).
  std::vector<std::string> terminal = {};
  // The script's standard output and standard error are kept for the outcome instead.
  bool capturesOutput = false;
};

// Variables a script gets on top of the caller's environment (replacing any of the same name).
using TaskEnvironment = std::vector<std::pair<std::string, std::string>>;

// One runnable user script.
class UserUnixTask {
 public:
  UserUnixTask() = default;
  UserUnixTask(const UserUnixTask&) = delete;
  UserUnixTask& operator=(const UserUnixTask&) = delete;
  virtual ~UserUnixTask() = default;

  // Runs the script with `arguments` (an argument vector, never a shell string) and
  // `environment`, standard input empty, in the user's home folder, in a process group of its
  // own, and returns at once. An argument or an entry "NAME=VALUE" that does not fit in one
  // argument (argument_limit.h) keeps the script from starting: the completion says so.
  // `progress.stillRunning` (may be empty) hears when it runs long. Call once per task. The task
  // may be destroyed before the completion runs. `options` says where it runs.
  virtual void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                                    TaskCompletion completion, TaskProgress progress = {},
                                    TaskOptions options = {}) = 0;

  // Ends the script's process group (SIGTERM, and SIGKILL when it still runs a few seconds
  // later), so the script and whatever it started stop; its completion then tells the signal.
  // Nothing happens before the start or once it has ended. Any thread.
  virtual void terminate() = 0;
};

// Creates tasks for scripts of the caller's Application Scripts folder. Thread-safe.
class UserUnixTasks {
 public:
  UserUnixTasks() = default;
  UserUnixTasks(const UserUnixTasks&) = delete;
  UserUnixTasks& operator=(const UserUnixTasks&) = delete;
  virtual ~UserUnixTasks() = default;

  // A task for the file at `scriptURL` when it is a regular executable file owned by the user,
  // directly inside the caller's Application Scripts folder, and scriptRefusal() has nothing
  // against it; otherwise an error that says why.
  virtual Result<std::unique_ptr<UserUnixTask>> initWithURL(const Url& scriptURL) = 0;

  // Why a task would refuse to run the script at `scriptURL` as it stands, in whichever
  // process's Application Scripts folder it lies, naming what is refused: a symbolic link on the
  // way, a folder or file that another user owns or may change, not a regular file. Its
  // execute bit is not looked at. nullopt when nothing is refused, also when nothing is there.
  // Changes nothing.
  virtual std::optional<std::string> scriptRefusal(const Url& scriptURL) const = 0;

  // Blocks until every completion of a task started before has returned.
  virtual void waitForPendingCompletions() = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_USER_UNIX_TASK_H_
