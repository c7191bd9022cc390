// Adding the first script action in the window puts the runner script in place, and says so.
#include <gtest/gtest.h>

#include "frontends/settings/core/settings_editor.h"
#include "kit/quoxel_kit.h"
#include "platform/linux/linux_program_checks.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_platform.h"

namespace quoxel::settings {
namespace {

// The files live in the memory platform, while the program checks are the Linux ones. The three
// additions share one editor and depend on their order.
TEST(FirstScriptActionTest, InstallsAMissingRunnerAndSaysSo) {
  MemoryPlatform memory;
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  SettingsEditor editor(memory.platform(), *programs);
  const std::string runner = QuoxelKit::runnerURL(memory.platform())->path();

  // An application action needs no runner.
  ActionModel application("/usr/bin/true");
  application.name = "True";
  EditResult app = editor.addAction(application);
  ASSERT_TRUE(app.saved) << app.message;
  // Also makes sure that the runner is still missing when the first script action is added.
  EXPECT_FALSE(memory.files().fileExistsAtPath(runner));

  EditResult first =
      editor.addAction(ActionModel({.name = "A", .script = "true", .shell = "/bin/sh"}));
  ASSERT_TRUE(first.saved) << first.message;
  EXPECT_EQ(first.message,
            "Installed the runner script that script actions run through: " + runner);
  // The installed file must match the kit's script byte for byte.
  EXPECT_EQ(memory.files().contentsAtPath(runner), bytesFromText(QuoxelKit::runnerScript));

  EditResult second =
      editor.addAction(ActionModel({.name = "B", .script = "true", .shell = "/bin/sh"}));
  ASSERT_TRUE(second.saved);
  // The runner is now in place, so there is nothing to tell. In the window, an empty message lets
  // report() show the toast with Undo.
  EXPECT_EQ(second.message, "");
}

}  // namespace
}  // namespace quoxel::settings
