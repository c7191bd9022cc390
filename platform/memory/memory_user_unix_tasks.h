#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_USER_UNIX_TASKS_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_USER_UNIX_TASKS_H_

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/worker_threads.h"
#include "platform/user_unix_task.h"

namespace quoxel {

// User script tasks that run nothing: they record what would have run and end as scripted, on a
// worker thread. Like Linux, a task does not start with an argument or environment entry that
// does not fit in one argument ("Argument list too long"; such a run is not recorded). Thread-safe;
// must outlive the tasks it made.
class MemoryUserUnixTasks final : public UserUnixTasks {
 public:
  struct Run {
    Url scriptURL;
    std::vector<std::string> arguments;
    TaskEnvironment environment;
    TaskOptions options;
  };

  // When set, initWithURL refuses a URL that is not directly inside this folder.
  void setScriptsFolder(std::optional<Url> folder);
  // initWithURL fails with this description while it is set.
  void setInitError(std::optional<std::string> errorDescription);
  // Tasks started while this is set end with this description and standard error.
  void setCompletionError(std::optional<std::string> errorDescription,
                          std::string standardError = {});
  // Tasks started while this is set, that capture their output, end with this output.
  void setCompletionOutput(std::string output, bool cut = false);
  // While held, started tasks do not end until terminated (ending "the script was killed by
  // signal 15 (Terminated)") or released; a task's progress callback runs as soon as it is held.
  void holdTasks(bool held);
  // scriptRefusal answers this for every URL while it is set.
  void setScriptRefusal(std::optional<std::string> refusal);
  // Called with each run as it starts, before its completion: where a test looks at what the
  // script would find then.
  void setRunObserver(std::function<void(const Run&)> observer);

  // Every URL given to initWithURL, refused ones included, in order.
  std::vector<Url> initURLs() const;
  // Every task started, in order.
  std::vector<Run> runs() const;
  // How many started tasks have been terminated.
  int terminations() const;

  Result<std::unique_ptr<UserUnixTask>> initWithURL(const Url& scriptURL) override;
  std::optional<std::string> scriptRefusal(const Url& scriptURL) const override;
  void waitForPendingCompletions() override;

 private:
  class Task;
  struct Held;
  void execute(const Url& scriptURL, std::vector<std::string> arguments,
               TaskEnvironment environment, TaskCompletion completion, TaskProgress progress,
               TaskOptions options, const std::shared_ptr<Held>& held);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::optional<Url> scriptsFolder_;
  std::optional<std::string> initError_;
  std::optional<std::string> completionError_;
  std::string completionStandardError_;
  std::string completionOutput_;
  bool completionOutputCut_ = false;
  std::optional<std::string> scriptRefusal_;
  bool holding_ = false;
  int terminations_ = 0;
  std::function<void(const Run&)> runObserver_;
  std::vector<Url> initURLs_;
  std::vector<Run> runs_;
  WorkerThreads workers_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_USER_UNIX_TASKS_H_
