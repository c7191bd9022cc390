#ifndef QUOXEL_PLATFORM_TESTS_NOTIFICATION_RECORDER_H_
#define QUOXEL_PLATFORM_TESTS_NOTIFICATION_RECORDER_H_

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quoxel {

// The tests' notification server (tools/notification_recorder.cc) on the session bus of the
// moment, recording into FOLDER/notices; stopped when the object goes.
class NotificationRecorder {
 public:
  explicit NotificationRecorder(const std::string& folder, std::vector<std::string> options = {})
      : record_(folder + "/notices") {
    std::vector<std::string> arguments = {kProgram, record_};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kProgram, nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    ready_ = pid_ > 0 && waitForLine("ready");
  }
  ~NotificationRecorder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  // Whether it owns the name and answers.
  bool ready() const { return ready_; }

  // The lines recorded so far, "ready" first.
  std::vector<std::string> lines() const {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Waits until a line starting with `prefix` is recorded; false after ten seconds.
  bool waitForLine(const std::string& prefix) const {
    for (int wait = 0; wait < 1000; ++wait) {
      for (const std::string& line : lines()) {
        if (line.starts_with(prefix)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  static constexpr const char* kProgram = QUOXEL_BINARY_DIR "/platform/notification_recorder";
  std::string record_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_NOTIFICATION_RECORDER_H_
