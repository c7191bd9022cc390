#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "actions/tests/command_fixture.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_file_manager.h"
#include "platform/memory/memory_user_unix_tasks.h"

namespace quoxel {
namespace {

// Spelled out in full instead of being derived, so a change of the scripts folder or of the
// runner's name makes the test fail.
constexpr std::string_view kRunner =
    "/home/user/.local/share/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync/runner.sh";

class OpenScriptTest : public CommandTest {
 protected:
  // Chooses the action at `tag`; the runs started meanwhile.
  std::vector<MemoryUserUnixTasks::Run> choose(std::int64_t tag) {
    std::size_t before = memory_.userTasks().runs().size();
    sync_->openScript(itemWithTag(MenuCommand::kOpenScript, tag));
    settle();
    std::vector<MemoryUserUnixTasks::Run> runs = memory_.userTasks().runs();
    return {runs.begin() + static_cast<std::ptrdiff_t>(before), runs.end()};
  }
};

TEST_F(OpenScriptTest, WritesTheScriptAndStartsTheRunnerWithThreeArguments) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/bash")});
  setHost({"/w"}, std::vector<std::string>{"/w/a"});
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);

  const std::string file = "/tmp/quoxel-test/Greet.sh";
  EXPECT_EQ(memory_.files().contentsAtPath(file), bytesFromText("echo hi"));
  Result<FileAttributes> attributes = memory_.files().attributesOfItemAtPath(file);
  ASSERT_TRUE(attributes.ok());
  EXPECT_EQ(attributes.value().posixPermissions, 0755);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].scriptURL.path(), kRunner);
  // The order is fixed: shell, script file, joined selection. The second argument is the file just
  // written, so the write has to succeed before the run starts.
  EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"/bin/bash", file, "/w/a"}));
  EXPECT_EQ(logLines(),
            (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "script copied to " + file},
                                          {LogLevel::kDebug, "complete"}}));
}

TEST_F(OpenScriptTest, JoinsTheWholeSelectionIntoTheThirdArgument) {
  struct Case {
    const char* title;
    std::optional<std::vector<std::string>> selected;
    std::optional<std::string> targeted;
    std::string joined;
  };
  // The first case reads the same as three paths would, which is why the environment carries the
  // selection as well. Without a target the third argument is still passed, as an empty string.
  // Paths outside the watched /w are kept here, whereas an application request drops them.
  const Case cases[] = {
      {"two paths, the inner space not escaped", std::vector<std::string>{"/a/x", "/b/y z"},
       std::nullopt, "/a/x /b/y z"},
      {"no target", std::nullopt, std::nullopt, ""},
      {"outside the watched folders too", std::vector<std::string>{"/w/in", "/elsewhere"},
       std::nullopt, "/w/in /elsewhere"},
      {"the folder the menu was opened on", std::nullopt, "/w/folder", "/w/folder"},
  };
  storeActions({scriptAction("S", "true", "/bin/sh")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    setHost({"/w"}, c.selected, c.targeted);
    std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments,
              (std::vector<std::string>{"/bin/sh", "/tmp/quoxel-test/S.sh", c.joined}));
  }
}

TEST_F(OpenScriptTest, ANameThatIsNoSingleFileNameIsNeverWritten) {
  const std::string longName(253, 'n');  // 256 bytes with ".sh"
  const std::string names[] = {"sub/Greet", "../../etc/evil", std::string("a\0b", 3), longName};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    memory_.log().clear();
    storeActions({scriptAction(name, "echo hi", "/bin/sh")});
    setHost({"/w"}, std::nullopt);
    std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
    const std::string path = "/tmp/quoxel-test/" + name + ".sh";
    EXPECT_FALSE(memory_.files().fileExistsAtPath(path));
    EXPECT_FALSE(memory_.files().fileExistsAtPath("/etc/evil.sh"));
    // The runner still starts, with the path that could not be written.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"/bin/sh", path, ""}));
    EXPECT_EQ(logLines(),
              (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "failed to copy script file"},
                                            {LogLevel::kDebug, "complete"}}));
  }
  // The longest name that fits is written.
  storeActions({scriptAction(std::string(252, 'n'), "", "/bin/sh")});
  choose(0);
  EXPECT_EQ(memory_.files().contentsAtPath("/tmp/quoxel-test/" + std::string(252, 'n') + ".sh"),
            Bytes{});
}

TEST_F(OpenScriptTest, AFailedWriteStillStartsTheRunner) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/sh")});
  memory_.files().failOperation(MemoryFileManager::Operation::kCreate, "/tmp/quoxel-test/Greet.sh");
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(logLines().front(), (MemoryLog::Line{LogLevel::kDebug, "failed to copy script file"}));
}

TEST_F(OpenScriptTest, RunnerFailuresAreOnlyLogged) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/sh")});
  const std::string copied = "script copied to /tmp/quoxel-test/Greet.sh";

  // Fails before a task exists: the script is already written, but no run is recorded and
  // "complete" is not logged.
  memory_.userTasks().setInitError("runner.sh is missing");
  EXPECT_TRUE(choose(0).empty());
  EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{{LogLevel::kDebug, copied},
                                                      {LogLevel::kDebug, "runner.sh is missing"}}));

  memory_.log().clear();
  // The first error has to be cleared, or no run would start and the completion error could not
  // show. This time the run is recorded, and "complete" follows the error.
  memory_.userTasks().setInitError(std::nullopt);
  memory_.userTasks().setCompletionError("the script exited with status 3");
  EXPECT_EQ(choose(0).size(), 1u);
  EXPECT_EQ(logLines(),
            (std::vector<MemoryLog::Line>{{LogLevel::kDebug, copied},
                                          {LogLevel::kDebug, "the script exited with status 3"},
                                          {LogLevel::kDebug, "complete"}}));
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

TEST_F(OpenScriptTest, ATagOutsideTheEnabledListDoesNothing) {
  storeActions(
      {scriptAction("Off", "x", "/bin/sh", /*enabled=*/false), scriptAction("On", "y", "/bin/sh")});
  for (std::int64_t tag : {-1, 1, 2}) {
    EXPECT_TRUE(choose(tag).empty()) << tag;
  }
  EXPECT_TRUE(logLines().empty());
  EXPECT_FALSE(memory_.files().fileExistsAtPath("/tmp/quoxel-test/Off.sh"));
  EXPECT_FALSE(memory_.files().fileExistsAtPath("/tmp/quoxel-test/On.sh"));
  // Tag 0 is the first enabled action.
  choose(0);
  EXPECT_EQ(memory_.files().contentsAtPath("/tmp/quoxel-test/On.sh"), bytesFromText("y"));
}

}  // namespace
}  // namespace quoxel
