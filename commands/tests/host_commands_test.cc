/*
 * Tests the commands that concern the host application: sending a folder to the runner, opening
 * the host's settings, and the dispatch from a menu item to its command. Each test prepares the
 * context, runs the command, settles, and reads what the in-memory workspace, log and alerts
 * recorded. Failures are injected through the workspace before the command runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/url_components.h"
#include "commands/menu_commands.h"
#include "commands/tests/command_fixture.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

using HostCommandsTest = CommandTest;

TEST_F(HostCommandsTest, AddFolderSendsTheTargetedFolderToTheRunner) {
  addRunnerBundle();
  // The selection is there to show that it is ignored: only the targeted folder is sent. The
  // folder's space, "&" and "%" would split or alter the query item if they were not escaped.
  setHost({"/w"}, std::vector<std::string>{"/w/selected"}, "/Users/me/My Work & 100%");
  addFolder(*sync_, commandItem(MenuCommand::kAddFolder), context_);
  settle();
  std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].call, MemoryWorkspace::Call::kOpenURLs);
  const Url request = withoutProof(opens[0].urls.at(0));
  EXPECT_EQ(request.host(), "addFolder");
  EXPECT_EQ(decodeQuery(request.query().value_or("")),
            (std::vector<QueryItem>{{"folder", "/Users/me/My Work & 100%"}}));
  EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "Open runner succeed."}}));
}

TEST_F(HostCommandsTest, AddFolderWithoutATargetedFolderSendsNothing) {
  addRunnerBundle();
  setHost({"/w"}, std::vector<std::string>{"/w/selected"});
  addFolder(*sync_, commandItem(MenuCommand::kAddFolder), context_);
  settle();
  // The runner bundle is present, so the missing targeted folder is the only reason that nothing
  // is sent.
  EXPECT_TRUE(memory_.workspace().opens().empty());
  EXPECT_TRUE(logLines().empty());
}

TEST_F(HostCommandsTest, AFailedAddFolderIsLoggedWithoutAnAlert) {
  addRunnerBundle();
  // No folder is watched here, yet the request is still attempted: the targeted folder does not
  // have to lie in a watched one.
  setHost({}, std::nullopt, "/Users/me/Work");
  memory_.workspace().scriptFailure("no executable in Contents/MacOS");
  addFolder(*sync_, commandItem(MenuCommand::kAddFolder), context_);
  settle();
  EXPECT_TRUE(memory_.alerts().alerts().empty());
  EXPECT_EQ(logLines(),
            (std::vector<MemoryLog::Line>{
                {LogLevel::kError, "Failed to open runner: no executable in Contents/MacOS"}}));
}

TEST_F(HostCommandsTest, PresentConfigOpensTheHostWithoutANewInstance) {
  // The launch is made to fail to show that the failure stays silent: the open carries no
  // completion, so neither a log line nor an alert follows.
  memory_.workspace().scriptFailure("cannot start the host");
  presentConfig(*sync_, commandItem(MenuCommand::kPresentConfig), context_);
  settle();
  std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].call, MemoryWorkspace::Call::kOpenApplication);
  EXPECT_EQ(opens[0].applicationURL, Url::fileURLWithPath("/opt/Quoxel.app"));
  EXPECT_FALSE(opens[0].hasCompletion);
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

TEST_F(HostCommandsTest, PerformMenuCommandDeliversEachCommand) {
  addRunnerBundle();
  storeActions({appAction("/Viewer.app"), scriptAction("S", "true", "/bin/sh")});
  setHost({"/w"}, std::vector<std::string>{"/w/a"}, "/w");
  performMenuCommand(*sync_, actionItem(0), context_);
  performMenuCommand(*sync_, actionItem(1), context_);
  performMenuCommand(*sync_, commandItem(MenuCommand::kPresentConfig), context_);
  performMenuCommand(*sync_, commandItem(MenuCommand::kAddFolder), context_);
  performMenuCommand(*sync_, commandItem(MenuCommand::kNone), context_);
  settle();
  std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
  // Five deliveries give three opens: the application action, the settings and the folder, in that
  // order. The script action shows up as a task run instead, and kNone does nothing.
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_EQ(opens[0].urls.at(0).host(), "runApp");
  EXPECT_EQ(opens[1].call, MemoryWorkspace::Call::kOpenApplication);
  EXPECT_EQ(opens[2].urls.at(0).host(), "addFolder");
  EXPECT_EQ(memory_.userTasks().runs().size(), 1u);
}

}  // namespace
}  // namespace quoxel
