/*
 * Checks how the user's configuration and data folders follow from environment variables, and how
 * a program name is resolved through PATH. Both tests change the real environment of the process
 * through ScopedEnvironment, so they pass only if the functions read the variables again on each
 * call.
 */
#include "platform/linux/process_environment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

TEST(ProcessEnvironmentTest, UserFoldersFollowTheXdgRules) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // The entry lies in static storage that a later getpwuid call may overwrite, so the path is
  // copied out first.
  const std::string passwdHome = entry->pw_dir;
  struct Case {
    std::optional<std::string> xdg, home;
    std::string config, data;
  };
  // An empty or relative XDG value counts as unset, and a relative HOME gives way to the password
  // database.
  const Case cases[] = {
      {"/x/y/", "/h", "/x/y", "/x/y"},
      {"relative", "/h", "/h/.config", "/h/.local/share"},
      {"", "/h", "/h/.config", "/h/.local/share"},
      {std::nullopt, "/h", "/h/.config", "/h/.local/share"},
      {std::nullopt, "relative", passwdHome + "/.config", passwdHome + "/.local/share"},
      {std::nullopt, std::nullopt, passwdHome + "/.config", passwdHome + "/.local/share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    ScopedEnvironment config("XDG_CONFIG_HOME", c.xdg);
    ScopedEnvironment data("XDG_DATA_HOME", c.xdg);
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(userConfigFolder(), c.config);
    EXPECT_EQ(userDataFolder(), c.data);
  }
}

TEST(ProcessEnvironmentTest, FindsExecutableProgramsOnThePath) {
  DefaultsTestFolder folder;
  const std::string bin = folder.path() + "/bin";
  writeFile(bin + "/tool", "#!/bin/sh\n");
  writeFile(bin + "/data", "not a program\n");
  std::filesystem::permissions(bin + "/tool", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(bin + "/folder");
  ScopedEnvironment path("PATH", "/nowhere:" + bin);
  EXPECT_EQ(findProgram("tool"), bin + "/tool");
  EXPECT_EQ(findProgram(bin + "/tool"), bin + "/tool");
  // A folder usually has execute bits too, so testing those alone would wrongly accept "folder".
  for (const char* missing : {"data", "folder", "absent", ""}) {
    EXPECT_EQ(findProgram(missing), "") << missing;
  }
}

}  // namespace
}  // namespace quoxel
