#ifndef QUOXEL_PLATFORM_USER_UNIX_TASK_H_
#define QUOXEL_PLATFORM_USER_UNIX_TASK_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "platform/url.h"

namespace quoxel {

// Called exactly once when the script has ended, on a worker thread, with nullopt for a clean
// exit or a description of what went wrong (could not start, non-zero exit, killed by a signal).
using TaskCompletion = std::function<void(std::optional<std::string> errorDescription)>;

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
  // `environment`, standard input empty, in the user's home folder, and returns at once. An
  // argument or an entry "NAME=VALUE" that does not fit in one argument (argument_limit.h)
  // keeps the script from starting: the completion says so. The task may be destroyed before the
  // completion runs.
  virtual void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                                    TaskCompletion completion) = 0;
};

// Creates tasks for scripts of the caller's Application Scripts folder. Thread-safe.
class UserUnixTasks {
 public:
  UserUnixTasks() = default;
  UserUnixTasks(const UserUnixTasks&) = delete;
  UserUnixTasks& operator=(const UserUnixTasks&) = delete;
  virtual ~UserUnixTasks() = default;

  // A task for the file at `scriptURL` when it is a regular executable file owned by the user,
  // directly inside the caller's Application Scripts folder (no symlink anywhere on the way);
  // otherwise an error that says why.
  virtual Result<std::unique_ptr<UserUnixTask>> initWithURL(const Url& scriptURL) = 0;

  // Blocks until every completion of a task started before has returned.
  virtual void waitForPendingCompletions() = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_USER_UNIX_TASK_H_
