#include "platform/memory/memory_user_unix_tasks.h"

#include <utility>

namespace quoxel {

class MemoryUserUnixTasks::Task final : public UserUnixTask {
 public:
  Task(MemoryUserUnixTasks& owner, Url scriptURL)
      : owner_(owner), scriptURL_(std::move(scriptURL)) {}

  void executeWithArguments(std::vector<std::string> arguments,
                            TaskCompletion completion) override {
    owner_.execute(scriptURL_, std::move(arguments), std::move(completion));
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
  initURLs_.push_back(scriptURL);
  if (initError_) return Status::Error(*initError_);
  if (scriptsFolder_ && scriptURL.deletingLastPathComponent().path() != scriptsFolder_->path()) {
    return Status::Error("The file \u201c" + scriptURL.lastPathComponent() +
                         "\u201d couldn\u2019t be opened because it is not in the Application "
                         "Scripts folder " +
                         scriptsFolder_->path() + ".");
  }
  return std::unique_ptr<UserUnixTask>(std::make_unique<Task>(*this, scriptURL));
}

void MemoryUserUnixTasks::waitForPendingCompletions() { workers_.joinAll(); }

void MemoryUserUnixTasks::execute(const Url& scriptURL, std::vector<std::string> arguments,
                                  TaskCompletion completion) {
  std::optional<std::string> error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    runs_.push_back(Run{scriptURL, std::move(arguments)});
    error = completionError_;
  }
  workers_.start([completion = std::move(completion), error = std::move(error)] {
    if (completion) completion(error);
  });
}

}  // namespace quoxel
