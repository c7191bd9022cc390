#ifndef QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
#define QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/notification_center.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/scoped_environment.h"

namespace quoxel {

inline void writeFile(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  writeFile(path, textView(bytes));
}

// Runs a shell command line made by the test; true when it exits with status 0.
inline bool runCommand(const std::string& commandLine) {
  const int status = std::system(commandLine.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Counts calls and lets a test wait until a number of them happened.
class CallCounter {
 public:
  void hit() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  int count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }
  // True when `count` calls happened within a generous time.
  bool waitFor(int count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int count_ = 0;
};

// Link changes as a subscription is told of them: false for lost, true for back.
class LinkRecorder {
 public:
  LinkHandler handler() {
    return [this](const Status& link) {
      {
        std::lock_guard lock(mutex_);
        changes_.push_back(link.ok());
        if (!link.ok()) reasons_.push_back(link.message());
      }
      count_.hit();
    };
  }
  bool waitFor(int changes) const { return count_.waitFor(changes); }
  std::vector<bool> changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
  }
  std::vector<std::string> reasons() const {
    std::lock_guard lock(mutex_);
    return reasons_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<bool> changes_;
  std::vector<std::string> reasons_;
  CallCounter count_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
