#ifndef QUOXEL_PLATFORM_TESTS_PRIVATE_BUS_H_
#define QUOXEL_PLATFORM_TESTS_PRIVATE_BUS_H_

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/tests/scoped_environment.h"

namespace quoxel {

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

#endif  // QUOXEL_PLATFORM_TESTS_PRIVATE_BUS_H_
