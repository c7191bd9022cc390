#ifndef QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
#define QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytes.h"
#include "platform/notification_center.h"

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

// A socket at `path` that accepts connections into its backlog but never answers: a bus that
// hangs.
class SilentSocket {
 public:
  explicit SilentSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 8) == 0;
  }
  ~SilentSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  bool listening() const { return listening_; }

 private:
  int fd_;
  bool listening_ = false;
};

// A dbus-daemon of the test's own, listening at FOLDER/bus, and DBUS_SESSION_BUS_ADDRESS pointing
// at it while the object lives. It can be stopped and started again on the same address, as a
// session bus restarts.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& folder)
      : socket_(folder + "/bus"), address_("unix:path=" + socket_) {
    start();
    environment_.emplace("DBUS_SESSION_BUS_ADDRESS", address_);
  }
  ~PrivateBus() {
    environment_.reset();
    stop();
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool started() const { return pid_ > 0; }
  // The value for DBUS_SESSION_BUS_ADDRESS; the same after a restart.
  const std::string& address() const { return address_; }

  // Starts the daemon; it listens once this returns true.
  bool start() {
    const std::string command = "dbus-daemon --session --fork --print-pid=1 --address=" + address_;
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) return false;
    char line[64];
    if (::fgets(line, sizeof line, output) != nullptr) pid_ = std::atoi(line);
    ::pclose(output);
    return started();
  }

  // Stops the daemon: its connections close. Returns once its socket is gone.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    pid_ = 0;
    for (int wait = 0; wait < 1000 && std::filesystem::exists(socket_); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::string socket_;
  std::string address_;
  int pid_ = 0;
  std::optional<ScopedEnvironment> environment_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_DESKTOP_TEST_SUPPORT_H_
