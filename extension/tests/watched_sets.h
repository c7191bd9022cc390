#ifndef QUOXEL_EXTENSION_TESTS_WATCHED_SETS_H_
#define QUOXEL_EXTENSION_TESTS_WATCHED_SETS_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "extension/finder_sync_controller.h"

namespace quoxel::testing {

using PathSets = std::vector<std::set<std::string>>;

// Every watched set the extension hands to the host, as sets of paths, in order.
class WatchedSets {
 public:
  // The observer to give the extension; it records into this object, which must outlive it.
  DirectoryObserver observer() {
    return [this](const UrlSet& urls) {
      std::set<std::string> paths;
      for (const Url& url : urls) paths.insert(url.path());
      std::lock_guard lock(mutex_);
      sets_.push_back(std::move(paths));
      changed_.notify_all();
    };
  }

  PathSets sets() const {
    std::lock_guard lock(mutex_);
    return sets_;
  }

  // Waits, at most 20 seconds, until the last set handed over is `expected`.
  bool waitFor(const std::set<std::string>& expected) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return !sets_.empty() && sets_.back() == expected; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  PathSets sets_;
};

}  // namespace quoxel::testing

#endif  // QUOXEL_EXTENSION_TESTS_WATCHED_SETS_H_
