/*
 * Records open requests and answers them from a script. openURL returns its fixed result directly,
 * while the two calls with completions go through open(), which takes the next queued outcome
 * under mutex_ and delivers it from a worker thread. Outcomes are thus matched to requests in the
 * order they are recorded, whatever order the workers finish in.
 */
#include "platform/memory/memory_workspace.h"

#include <utility>

namespace quoxel {

namespace {

// Process identifiers of the pretend applications, out of the way of small test numbers.
constexpr int kFirstProcessIdentifier = 4000;

}  // namespace

void MemoryWorkspace::setOpenURLResult(bool result) {
  std::lock_guard<std::mutex> lock(mutex_);
  openURLResult_ = result;
}

void MemoryWorkspace::scriptSuccess() {
  std::lock_guard<std::mutex> lock(mutex_);
  outcomes_.emplace_back(std::nullopt);
}

void MemoryWorkspace::scriptFailure(std::string errorDescription) {
  std::lock_guard<std::mutex> lock(mutex_);
  outcomes_.emplace_back(std::move(errorDescription));
}

std::vector<MemoryWorkspace::Open> MemoryWorkspace::opens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opens_;
}

std::vector<std::shared_ptr<MemoryWorkspace::Application>> MemoryWorkspace::applications() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return applications_;
}

bool MemoryWorkspace::openURL(const Url& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Leaves outcomes_ untouched, so a queued failure still waits for the next openURLs or
  // openApplicationAtURL call.
  opens_.push_back(Open{Call::kOpenURL, {url}, std::nullopt, false});
  return openURLResult_;
}

void MemoryWorkspace::openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                               OpenCompletion completion) {
  // Whether there is a completion is read before the argument that takes it is made.
  Open request{Call::kOpenURLs, urls, applicationURL, bool(completion)};
  open(std::move(request), std::move(completion));
}

void MemoryWorkspace::openApplicationAtURL(const Url& applicationURL, OpenCompletion completion) {
  Open request{Call::kOpenApplication, {}, applicationURL, bool(completion)};
  open(std::move(request), std::move(completion));
}

void MemoryWorkspace::waitForPendingCompletions() { workers_.joinAll(); }

std::optional<std::string> MemoryWorkspace::waitForProgramsStartedFrom(const Url&) {
  return std::nullopt;
}

void MemoryWorkspace::open(Open request, OpenCompletion completion) {
  std::shared_ptr<Application> application;
  std::optional<std::string> error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    opens_.push_back(std::move(request));
    // An empty queue leaves error as nullopt, which is also how a scripted success reads.
    if (!outcomes_.empty()) {
      error = std::move(outcomes_.front());
      outcomes_.pop_front();
    }
    if (!error) {
      // The size is taken before the push, so the first success gets 4000 and the third 4002;
      // failures use up no number.
      application = std::make_shared<Application>(kFirstProcessIdentifier +
                                                  static_cast<int>(applications_.size()));
      applications_.push_back(application);
    }
  }
  // The worker owns copies of what it delivers and starts after the lock is released, so a
  // completion can call this object. On failure application is null.
  workers_.start([completion = std::move(completion), application, error = std::move(error)] {
    if (completion) completion(application, error);
  });
}

}  // namespace quoxel
