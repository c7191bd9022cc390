#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_WORKSPACE_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_WORKSPACE_H_

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/worker_threads.h"
#include "platform/workspace.h"

namespace quoxel {

// A workspace that opens nothing: it records every request and answers as scripted. Completions
// run on a worker thread. Thread-safe.
class MemoryWorkspace final : public Workspace {
 public:
  enum class Call { kOpenURL, kOpenURLs, kOpenApplication };

  struct Open {
    Call call = Call::kOpenURL;
    std::vector<Url> urls;  // the URL of openURL, the URLs of openURLs
    std::optional<Url> applicationURL;
    bool hasCompletion = false;
  };

  // The application a successful open delivers.
  class Application final : public RunningApplication {
   public:
    explicit Application(int processIdentifier) : processIdentifier_(processIdentifier) {}
    int processIdentifier() const override { return processIdentifier_; }

   private:
    const int processIdentifier_;
  };

  // What openURL returns (true at first).
  void setOpenURLResult(bool result);
  // Scripts the outcome of the next openURLs/openApplicationAtURL call (queued, in order). Calls
  // without a scripted outcome succeed.
  void scriptSuccess();
  void scriptFailure(std::string errorDescription);

  // Every request, in order.
  std::vector<Open> opens() const;
  // The applications delivered by successful opens, in order.
  std::vector<std::shared_ptr<Application>> applications() const;

  bool openURL(const Url& url) override;
  void openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                OpenCompletion completion) override;
  void openApplicationAtURL(const Url& applicationURL, OpenCompletion completion) override;
  void waitForPendingCompletions() override;
  // Nothing runs here: nullopt at once.
  std::optional<std::string> waitForProgramsStartedFrom(const Url& applicationURL) override;

 private:
  void open(Open request, OpenCompletion completion);

  mutable std::mutex mutex_;
  bool openURLResult_ = true;
  std::deque<std::optional<std::string>> outcomes_;  // nullopt: success
  std::vector<Open> opens_;
  std::vector<std::shared_ptr<Application>> applications_;
  WorkerThreads workers_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_WORKSPACE_H_
