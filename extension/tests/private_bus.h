/*
 * Runs a private dbus-daemon for the lifetime of an object, taking the address and pid from the
 * daemon's own output and stopping it in the destructor.
 */
#ifndef QUOXEL_EXTENSION_TESTS_PRIVATE_BUS_H_
#define QUOXEL_EXTENSION_TESTS_PRIVATE_BUS_H_

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace quoxel::testing {

// A D-Bus session bus of the test's own, listening in `folder`; stopped by its pid.
class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& folder) {
    // With --fork the started command ends once the daemon is in the background, so pclose does
    // not wait for the bus itself to stop.
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 --address=unix:dir=" +
        folder.string();
    FILE* out = popen(command.c_str(), "r");
    // Leaves the pid at 0 and the address empty, which running() reports as false.
    if (out == nullptr) return;
    char line[1024];
    // The address is printed before the pid, so the two reads must keep this order.
    if (fgets(line, sizeof line, out) != nullptr) address_ = trimmed(line);
    if (fgets(line, sizeof line, out) != nullptr) pid_ = atoi(line);
    pclose(out);
  }
  ~PrivateBus() {
    // The check matters because kill with pid 0 would signal the test's own process group.
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  // A copy would signal the same pid a second time.
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool running() const { return pid_ > 0 && !address_.empty(); }
  // The value for DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  static std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  std::string address_;
  int pid_ = 0;
};

}  // namespace quoxel::testing

#endif  // QUOXEL_EXTENSION_TESTS_PRIVATE_BUS_H_
