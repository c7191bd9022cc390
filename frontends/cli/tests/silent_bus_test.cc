// A session bus that accepts connections and never answers must not hold the command, nor the
// runner it starts: they reach local files only, and every wait on the bus is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/tests/temp_folder.h"
#include "platform/tests/private_bus.h"

namespace quoxel {
namespace {

struct Ended {
  bool inTime = false;
  int exitCode = -1;
  std::string err;
};

class SilentBusTest : public ::testing::Test {
 protected:
  SilentBusTest() : bus_(root("bus")) {
    for (const char* folder : {"home", "w"}) std::filesystem::create_directory(root(folder));
    std::filesystem::create_directory(root("runtime"));
    ::chmod(root("runtime").c_str(), 0700);
    writeFile(root("w/a.txt"), "a");
    // Records its arguments and whether it was started with local GIO forced on it.
    writeFile(root("viewer"),
              "#!/bin/sh\n{ printf '%s\\n' \"$@\"; echo \"vfs=${GIO_USE_VFS-}\"; } "
              "> '" +
                  root("record.part") + "'\nmv '" + root("record.part") + "' '" + root("record") +
                  "'\n");
    ::chmod(root("viewer").c_str(), 0755);
  }

  std::string root(const std::string& name) const { return (folder_.path() / name).string(); }

  // Runs the built quoxel program, killed after `seconds`.
  Ended run(std::vector<std::string> args, int seconds = 15) {
    args.insert(args.begin(), QUOXEL_CLI_PATH);
    std::vector<std::string> environment = {"HOME=" + root("home"),
                                            "XDG_CONFIG_HOME=" + root("home/.config"),
                                            "XDG_DATA_HOME=" + root("home/.local/share"),
                                            "XDG_CACHE_HOME=" + root("home/.cache"),
                                            "XDG_RUNTIME_DIR=" + root("runtime"),
                                            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + root("bus"),
                                            "PATH=/usr/bin:/bin",
                                            "GSETTINGS_BACKEND=memory"};
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    for (std::string& variable : environment) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string errPath = root("err");
    const pid_t child = ::fork();
    if (child == 0) {
      if (!std::freopen(errPath.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) {
        ::_exit(127);
      }
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ended.err = readFile(errPath);
        return ended;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended.inTime = true;
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.err = readFile(errPath);
    return ended;
  }

  TempFolder folder_;
  SilentSocket bus_;
};

TEST_F(SilentBusTest, MenuAndChooseEndAndTheRunnerOpensTheItem) {
  ASSERT_TRUE(bus_.listening());
  // Saved; only the postings give up, each after its bound.
  EXPECT_EQ(run({"folders", "add", root("w")}).exitCode, 0);
  EXPECT_EQ(run({"actions", "add-app", root("viewer"), "--name", "View"}).exitCode, 0);

  Ended menu = run({"menu", "--select", root("w/a.txt")});
  ASSERT_TRUE(menu.inTime) << "quoxel menu hangs on a silent bus";
  EXPECT_EQ(menu.exitCode, 0) << menu.err;

  Ended chosen = run({"menu", "--select", root("w/a.txt"), "--choose", "0"});
  ASSERT_TRUE(chosen.inTime) << "quoxel menu --choose hangs on a silent bus";
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  for (int wait = 0; wait < 500 && !std::filesystem::exists(root("record")); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The application sees the environment as the user had it: GVfs is its own business.
  EXPECT_EQ(readFile(root("record")), root("w/a.txt") + "\nvfs=\n") << chosen.err;
}

}  // namespace
}  // namespace quoxel
