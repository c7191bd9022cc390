/*
 * Stands in for running user scripts: initWithURL checks a script URL and hands out a task, and
 * starting that task leads back to execute, which records the run and schedules its completion on
 * a worker thread. The scripted errors, the folder, the observer and both records are shared under
 * one mutex. Completions run without that mutex, so they may query this object.
 */
#include "platform/memory/memory_user_unix_tasks.h"

#include <utility>

#include "platform/argument_limit.h"

namespace quoxel {

// Keeps only the script's URL and a reference to its maker. Nothing marks a task as used, so
// starting one twice goes through execute twice.
class MemoryUserUnixTasks::Task final : public UserUnixTask {
 public:
  Task(MemoryUserUnixTasks& owner, Url scriptURL)
      : owner_(owner), scriptURL_(std::move(scriptURL)) {}

  void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                            TaskCompletion completion) override {
    owner_.execute(scriptURL_, std::move(arguments), std::move(environment), std::move(completion));
  }

 private:
  MemoryUserUnixTasks& owner_;
  const Url scriptURL_;
};

void MemoryUserUnixTasks::setScriptsFolder(std::optional<Url> folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  scriptsFolder_ = std::move(folder);
}

void MemoryUserUnixTasks::setInitError(std::optional<std::string> errorDescription) {
  std::lock_guard<std::mutex> lock(mutex_);
  initError_ = std::move(errorDescription);
}

void MemoryUserUnixTasks::setCompletionError(std::optional<std::string> errorDescription) {
  std::lock_guard<std::mutex> lock(mutex_);
  completionError_ = std::move(errorDescription);
}

void MemoryUserUnixTasks::setRunObserver(std::function<void(const Run&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  runObserver_ = std::move(observer);
}

std::vector<Url> MemoryUserUnixTasks::initURLs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initURLs_;
}

std::vector<MemoryUserUnixTasks::Run> MemoryUserUnixTasks::runs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return runs_;
}

Result<std::unique_ptr<UserUnixTask>> MemoryUserUnixTasks::initWithURL(const Url& scriptURL) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the checks, so that refused URLs show up in initURLs too.
  initURLs_.push_back(scriptURL);
  if (initError_) return Status::Error(*initError_);
  // The parent's path must equal the folder's path exactly, so a script in a subfolder is refused.
  // A set initError_ wins over this check.
  if (scriptsFolder_ && scriptURL.deletingLastPathComponent().path() != scriptsFolder_->path()) {
    return Status::Error("The file \u201c" + scriptURL.lastPathComponent() +
                         "\u201d couldn\u2019t be opened because it is not in the Application "
                         "Scripts folder " +
                         scriptsFolder_->path() + ".");
  }
  // The conversion to the base pointer is spelled out because Result's constructor already uses
  // the one implicit user-defined conversion allowed.
  return std::unique_ptr<UserUnixTask>(std::make_unique<Task>(*this, scriptURL));
}

// Joins without holding mutex_: a completion that calls runs() needs that mutex to finish.
void MemoryUserUnixTasks::waitForPendingCompletions() { workers_.joinAll(); }

namespace {

bool fitsTheSystem(const std::vector<std::string>& arguments, const TaskEnvironment& environment) {
  for (const std::string& argument : arguments) {
    if (!fitsInOneArgument(argument.size())) return false;
  }
  for (const auto& [name, value] : environment) {
    // An environment entry is passed as one "name=value" string, hence the 1 for the equals sign:
    // a name of 4 bytes and a value of 10 count as 15.
    if (!fitsInOneArgument(name.size() + 1 + value.size())) return false;
  }
  return true;
}

}  // namespace

void MemoryUserUnixTasks::execute(const Url& scriptURL, std::vector<std::string> arguments,
                                  TaskEnvironment environment, TaskCompletion completion) {
  std::optional<std::string> error;
  // This failure takes precedence over completionError_, and neither the record nor the observer
  // sees the run.
  if (!fitsTheSystem(arguments, environment)) {
    error = "cannot run " + scriptURL.path() + ": Argument list too long";
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    runs_.push_back(Run{scriptURL, std::move(arguments), std::move(environment)});
    // The observer runs on the caller's thread with mutex_ held, so it must not call this object's
    // locking methods, such as runs(). The reference it gets points into runs_ and may dangle once
    // a later run is added.
    if (runObserver_) runObserver_(runs_.back());
    // Copied when the task starts, so a later setCompletionError does not change how this run
    // ends.
    error = completionError_;
  }
  workers_.start([completion = std::move(completion), error = std::move(error)] {
    if (completion) completion(error);
  });
}

}  // namespace quoxel
