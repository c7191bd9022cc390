#ifndef QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
#define QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace quoxel {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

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

// A dbus-daemon of the test's own, listening in `folder`, and DBUS_SESSION_BUS_ADDRESS pointing
// at it while the object lives.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& folder) {
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:dir=" +
        folder;
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) return;
    char line[1024];
    if (::fgets(line, sizeof line, output) != nullptr) address_ = line;
    if (::fgets(line, sizeof line, output) != nullptr) pid_ = std::atoi(line);
    ::pclose(output);
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    environment_.emplace("DBUS_SESSION_BUS_ADDRESS", address_);
  }
  ~PrivateBus() {
    environment_.reset();
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool started() const { return pid_ > 0 && !address_.empty(); }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
  std::optional<ScopedEnvironment> environment_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
