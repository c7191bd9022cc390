#ifndef QUOXEL_FRONTENDS_CLI_TESTS_CLI_HOME_TEST_H_
#define QUOXEL_FRONTENDS_CLI_TESTS_CLI_HOME_TEST_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_process.h"

namespace quoxel {

// The quoxel program run in a home of its own: a private runtime folder (the scripts chosen are
// written there, not in a temporary folder that other tests running at once share), the folder
// Work to watch, settings kept in memory, and a session bus that answers nobody unless a test
// sets `busAddress_`.
class CliHomeTest : public ::testing::Test {
 protected:
  CliHomeTest() {
    std::filesystem::create_directories(folder_.path() / "run");
    std::filesystem::permissions(folder_.path() / "run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(work());
    busAddress_ = "unix:path=" + home() + "/no-bus";
  }

  std::vector<std::string> environment() const {
    return {"HOME=" + home(),
            "XDG_CONFIG_HOME=" + home() + "/config",
            "XDG_DATA_HOME=" + home() + "/data",
            "XDG_RUNTIME_DIR=" + home() + "/run",
            "XDG_DATA_DIRS=/usr/share",
            "XDG_CONFIG_DIRS=/etc/xdg",
            "LANGUAGE=en",
            "GSETTINGS_BACKEND=" + gsettingsBackend_,
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress_};
  }
  ProcessResult quoxel(const std::vector<std::string>& args) {
    return runQuoxel(args, environment(), home());
  }
  // Runs a command that must succeed and returns its standard output.
  std::string ok(const std::vector<std::string>& args) {
    ProcessResult result = quoxel(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  std::string home() const { return folder_.path().string(); }
  std::string work() const { return home() + "/Work"; }

  TempFolder folder_;
  std::string busAddress_;
  std::string gsettingsBackend_ = "memory";
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_CLI_TESTS_CLI_HOME_TEST_H_
