/*
 * Plays scripted endings for user script tasks without running a script. initWithURL refuses a URL
 * or returns a Task, which forwards to its owner's execute(); that records the run, fixes its
 * outcome under mutex_ and passes it to a worker thread, which may be held before it calls the
 * completion. Later changes to the scripted ending therefore leave started runs alone. holdTasks()
 * and terminate() reach waiting workers through released_, and each Task shares its Held flag with
 * its workers.
 */
#include "platform/memory/memory_user_unix_tasks.h"

#include <utility>

#include "base/argument_limit.h"

namespace quoxel {

// What a started task and its worker share: whether it was terminated.
struct MemoryUserUnixTasks::Held {
  // Guarded by the owner's mutex_, for the task and the worker alike.
  bool terminated = false;
};

class MemoryUserUnixTasks::Task final : public UserUnixTask {
 public:
  Task(MemoryUserUnixTasks& owner, Url scriptURL)
      : owner_(owner), scriptURL_(std::move(scriptURL)), held_(std::make_shared<Held>()) {}

  void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                            TaskCompletion completion, TaskProgress progress,
                            TaskOptions options) override {
    // Passing held_ as a shared pointer keeps the flag alive for the worker even if the Task is
    // destroyed before its run ends.
    owner_.execute(scriptURL_, std::move(arguments), std::move(environment), std::move(completion),
                   std::move(progress), std::move(options), held_);
  }

  void terminate() override {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    // A repeated call changes nothing, so one task adds at most 1 to terminations_.
    if (held_->terminated) return;
    held_->terminated = true;
    ++owner_.terminations_;
    // All workers wait on the same condition variable, so all are woken; each checks its own flag
    // and the others go back to waiting.
    owner_.released_.notify_all();
  }

 private:
  MemoryUserUnixTasks& owner_;
  const Url scriptURL_;
  const std::shared_ptr<Held> held_;
};

void MemoryUserUnixTasks::setScriptsFolder(std::optional<Url> folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  scriptsFolder_ = std::move(folder);
}

void MemoryUserUnixTasks::setInitError(std::optional<std::string> errorDescription) {
  std::lock_guard<std::mutex> lock(mutex_);
  initError_ = std::move(errorDescription);
}

void MemoryUserUnixTasks::setCompletionError(std::optional<std::string> errorDescription,
                                             std::string standardError) {
  std::lock_guard<std::mutex> lock(mutex_);
  completionError_ = std::move(errorDescription);
  completionStandardError_ = std::move(standardError);
}

void MemoryUserUnixTasks::setCompletionOutput(std::string output, bool cut) {
  std::lock_guard<std::mutex> lock(mutex_);
  completionOutput_ = std::move(output);
  completionOutputCut_ = cut;
}

void MemoryUserUnixTasks::holdTasks(bool held) {
  std::lock_guard<std::mutex> lock(mutex_);
  holding_ = held;
  released_.notify_all();
}

void MemoryUserUnixTasks::setScriptRefusal(std::optional<std::string> refusal) {
  std::lock_guard<std::mutex> lock(mutex_);
  scriptRefusal_ = std::move(refusal);
}

int MemoryUserUnixTasks::terminations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return terminations_;
}

std::optional<std::string> MemoryUserUnixTasks::scriptRefusal(const Url&) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return scriptRefusal_;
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
  // Recorded before the checks, so that refused URLs are listed too.
  initURLs_.push_back(scriptURL);
  if (initError_) return Status::Error(*initError_);
  // Compares the parent's path with the folder's: for the folder /s, the script /s/sub/a.sh has
  // the parent /s/sub and is refused.
  if (scriptsFolder_ && scriptURL.deletingLastPathComponent().path() != scriptsFolder_->path()) {
    return Status::Error("The file \u201c" + scriptURL.lastPathComponent() +
                         "\u201d couldn\u2019t be opened because it is not in the Application "
                         "Scripts folder " +
                         scriptsFolder_->path() + ".");
  }
  return std::unique_ptr<UserUnixTask>(std::make_unique<Task>(*this, scriptURL));
}

// A held worker ends only after holdTasks(false) or its task's terminate(), so release held tasks
// before waiting here.
void MemoryUserUnixTasks::waitForPendingCompletions() { workers_.joinAll(); }

namespace {

bool fitsTheSystem(const std::vector<std::string>& arguments, const TaskEnvironment& environment) {
  for (const std::string& argument : arguments) {
    if (!fitsInOneArgument(argument.size())) return false;
  }
  for (const auto& [name, value] : environment) {
    // An entry counts as name=value, the 1 being the equals sign: PATH with /bin is 4 + 1 + 4 = 9
    // bytes.
    if (!fitsInOneArgument(name.size() + 1 + value.size())) return false;
  }
  return true;
}

}  // namespace

void MemoryUserUnixTasks::execute(const Url& scriptURL, std::vector<std::string> arguments,
                                  TaskEnvironment environment, TaskCompletion completion,
                                  TaskProgress progress, TaskOptions options,
                                  const std::shared_ptr<Held>& held) {
  TaskOutcome outcome;
  bool started = false;
  if (!fitsTheSystem(arguments, environment)) {
    outcome.errorDescription = "cannot run " + scriptURL.path() + ": Argument list too long";
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read before options is moved into the recorded run.
    const bool captures = options.capturesOutput;
    runs_.push_back(
        Run{scriptURL, std::move(arguments), std::move(environment), std::move(options)});
    // The observer runs with mutex_ held, so it must not call methods of this object that lock it
    // again.
    if (runObserver_) runObserver_(runs_.back());
    // A capturing run ends with the scripted output and no scripted standard error; any other run
    // gets the standard error and no output.
    outcome = captures ? TaskOutcome{completionError_, {}, completionOutput_, completionOutputCut_}
                       : TaskOutcome{completionError_, completionStandardError_};
    started = true;
  }
  workers_.start([this, started, held, completion = std::move(completion),
                  progress = std::move(progress), outcome = std::move(outcome)]() mutable {
    std::unique_lock<std::mutex> lock(mutex_);
    // A run refused for its size is never held; its worker goes straight on to report the error.
    if (started && holding_) {
      // The callback runs unlocked so that it can call back into this object. A release or
      // termination during that gap is not missed, because wait() tests the condition before it
      // sleeps.
      lock.unlock();
      if (progress.stillRunning) progress.stillRunning();
      lock.lock();
      released_.wait(lock, [&] { return !holding_ || held->terminated; });
    }
    // Applies to a task that was never held as well, if terminate() got the lock first. It
    // replaces only the description and keeps the rest of the outcome.
    if (held->terminated) {
      outcome.errorDescription = "the script was killed by signal 15 (Terminated)";
    }
    // Unlocked first, so the completion may use this object again.
    lock.unlock();
    if (completion) completion(std::move(outcome));
  });
}

}  // namespace quoxel
