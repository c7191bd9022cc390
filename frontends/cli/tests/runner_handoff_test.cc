// What `quoxel menu --choose` hands to the runner it starts, run as real processes in a throwaway
// home: a session bus that accepts connections and never answers holds neither of them, and both
// reach the same private folder whatever has been planted in the shared one.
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

#include "base/tests/temp_folder.h"
#include "platform/tests/private_bus.h"

namespace quoxel {
namespace {

struct Ended {
  bool inTime = false;
  int exitCode = -1;
  std::string err;
};

class RunnerHandoffTest : public ::testing::Test {
 protected:
  RunnerHandoffTest() : bus_(root("bus")) {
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
    std::vector<std::string> environment = environment_;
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
  std::vector<std::string> environment_ = {"HOME=" + root("home"),
                                           "XDG_CONFIG_HOME=" + root("home/.config"),
                                           "XDG_DATA_HOME=" + root("home/.local/share"),
                                           "XDG_CACHE_HOME=" + root("home/.cache"),
                                           "XDG_RUNTIME_DIR=" + root("runtime"),
                                           "DBUS_SESSION_BUS_ADDRESS=unix:path=" + root("bus"),
                                           "PATH=/usr/bin:/bin",
                                           "GSETTINGS_BACKEND=memory"};
};

TEST_F(RunnerHandoffTest, ASilentBusHoldsNeitherMenuNorChooseNorTheRunner) {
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

TEST_F(RunnerHandoffTest, ASharedFolderTakenByAnotherUserStillReachesTheRunner) {
  // No runtime folder, and the shared name in TMPDIR taken (open to everyone, as another user
  // could leave it); no bus either.
  std::filesystem::create_directories(root("tmp/quoxel-" + std::to_string(::getuid())));
  ::chmod(root("tmp/quoxel-" + std::to_string(::getuid())).c_str(), 0777);
  std::erase_if(environment_, [](const std::string& variable) {
    return variable.starts_with("XDG_RUNTIME_DIR=") || variable.starts_with("DBUS_");
  });
  environment_.push_back("TMPDIR=" + root("tmp"));
  environment_.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + root("no-bus"));

  // The extension's request to add the folder the menu was opened on arrives with its proof.
  Ended chosen = run({"menu", "--target", root("w"), "--choose", "0"});
  ASSERT_TRUE(chosen.inTime);
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  const std::string settings = root("home/.config/quoxel/K7XQ2WMT4R.quoxel.plist");
  for (int wait = 0; wait < 500 && !std::filesystem::exists(settings); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(readFile(settings).find(root("w")), std::string::npos) << "the folder was not added";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root("tmp")),
                          std::filesystem::directory_iterator()),
            1)
      << "a folder per process is left behind";

  // With no private folder at all, nothing is sent and the exit status says so.
  std::filesystem::remove_all(root("home/.cache/quoxel/tmp"));
  writeFile(root("home/.cache/quoxel/tmp"), "in the way");
  std::filesystem::remove(settings);
  std::filesystem::create_directory(root("x"));
  Ended refused = run({"menu", "--target", root("x"), "--choose", "0"});
  EXPECT_EQ(refused.exitCode, 1) << refused.err;
  EXPECT_NE(refused.err.find("private folder"), std::string::npos) << refused.err;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(settings));
}

}  // namespace
}  // namespace quoxel
