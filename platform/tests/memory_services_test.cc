/*
 * Exercises the in-memory versions of the desktop services. A test scripts an outcome, calls the
 * service the way the program would, and reads back what was recorded. Workspace and script-task
 * completions arrive later, so the tests wait for them before reading captured results, while the
 * open panel answers inside begin or respond. The last tests check that a platform refers to the
 * very service objects a test scripts, and that one service can be replaced alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_open_panel.h"
#include "platform/memory/memory_platform.h"
#include "platform/memory/memory_program_checks.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel {
namespace {

TEST(MemoryWorkspaceTest, AnswersInTheScriptedOrderOnAnotherThread) {
  MemoryWorkspace workspace;
  // Outcomes are used up in order: the first open takes this failure, the second takes the
  // success, and the third, with nothing left in the script, succeeds too.
  workspace.scriptFailure("cannot start /Host.app: no executable in Contents/MacOS");
  workspace.scriptSuccess();
  const Url runner = Url::fileURLWithPath("/Host.app/Contents/Applications/QuoxelRunner.app");
  const Url request = *Url::parse("quoxelrunner://runApp?path=/A.app&hidesOthers=false");

  std::vector<std::optional<std::string>> errors;
  std::vector<std::shared_ptr<RunningApplication>> applications;
  std::atomic<bool> onCallerThread = false;
  const auto caller = std::this_thread::get_id();
  // Fills plain vectors from another thread without a lock, so each open is followed by
  // waitForPendingCompletions before the next one starts or the vectors are read.
  auto record = [&](const std::shared_ptr<RunningApplication>& app,
                    const std::optional<std::string>& error) {
    // Once set, the flag stays true, so a single completion on the caller's thread is enough to
    // fail the check below.
    onCallerThread = onCallerThread || std::this_thread::get_id() == caller;
    errors.push_back(error);
    applications.push_back(app);
  };
  workspace.openURLs({request}, runner, record);
  workspace.waitForPendingCompletions();
  workspace.openApplicationAtURL(Url::fileURLWithPath("/Host.app"), record);
  workspace.waitForPendingCompletions();
  workspace.openURLs({request}, runner, nullptr);  // no completion: nothing to call
  workspace.waitForPendingCompletions();

  ASSERT_EQ(errors.size(), 2u);
  // A completion carries an error or an application, not both: index 0 is the scripted failure
  // with a null application, index 1 the success without an error.
  EXPECT_EQ(errors[0], "cannot start /Host.app: no executable in Contents/MacOS");
  EXPECT_EQ(applications[0], nullptr);
  EXPECT_EQ(errors[1], std::nullopt);
  ASSERT_NE(applications[1], nullptr);
  EXPECT_FALSE(onCallerThread);

  ASSERT_EQ(workspace.applications().size(), 2u);  // the third open succeeded too
  EXPECT_EQ(workspace.applications()[0], applications[1]);

  // Failed opens are listed as well, which gives three records against two running applications.
  std::vector<MemoryWorkspace::Open> opens = workspace.opens();
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_EQ(opens[0].call, MemoryWorkspace::Call::kOpenURLs);
  EXPECT_EQ(opens[0].urls, std::vector<Url>{request});
  EXPECT_EQ(opens[0].applicationURL, runner);
  EXPECT_EQ(opens[1].call, MemoryWorkspace::Call::kOpenApplication);
  EXPECT_FALSE(opens[2].hasCompletion);

  // openURL answers through its return value instead of a completion, and a refused call is still
  // recorded as the latest open.
  workspace.setOpenURLResult(false);
  EXPECT_FALSE(workspace.openURL(request));
  EXPECT_EQ(workspace.opens().back().call, MemoryWorkspace::Call::kOpenURL);
}

TEST(MemoryUserUnixTasksTest, RecordsRunsAndEndsAsScripted) {
  MemoryUserUnixTasks tasks;
  const Url folder = Url::fileURLWithPath("/scripts/org.quoxel.QuoxelSync/");
  tasks.setScriptsFolder(folder);
  // Refused because the file lies outside the scripts folder. The attempt is still counted in
  // initURLs below.
  EXPECT_FALSE(tasks.initWithURL(Url::fileURLWithPath("/elsewhere/runner.sh")).ok());

  Result<std::unique_ptr<UserUnixTask>> task =
      tasks.initWithURL(folder.appendingPathComponent("runner.sh"));
  ASSERT_TRUE(task.ok());
  tasks.setCompletionError("the script exited with status 3");
  std::optional<std::string> error;
  task.value()->executeWithArguments(
      {"/bin/sh", "/tmp/Greet.sh", ""}, {{"NAME", "value"}},
      [&](const TaskOutcome& outcome) { error = outcome.errorDescription; });
  // Drops the task object before waiting: a run that has been started must report its outcome
  // without it.
  task.value().reset();
  tasks.waitForPendingCompletions();
  EXPECT_EQ(error, "the script exited with status 3");
  ASSERT_EQ(tasks.runs().size(), 1u);
  // The empty third argument must survive as an entry of its own.
  EXPECT_EQ(tasks.runs()[0].arguments, (std::vector<std::string>{"/bin/sh", "/tmp/Greet.sh", ""}));
  EXPECT_EQ(tasks.runs()[0].environment, (TaskEnvironment{{"NAME", "value"}}));

  // From here even a file inside the scripts folder is refused, and the scripted text becomes the
  // status message unchanged.
  tasks.setInitError("The file \u201crunner.sh\u201d couldn\u2019t be opened.");
  Result<std::unique_ptr<UserUnixTask>> refused =
      tasks.initWithURL(folder.appendingPathComponent("runner.sh"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().message(), "The file \u201crunner.sh\u201d couldn\u2019t be opened.");
  // One for /elsewhere/runner.sh, one for the task that ran and one for the call refused last.
  EXPECT_EQ(tasks.initURLs().size(), 3u);
}

TEST(MemoryAlertPresenterTest, AHeldAlertReturnsOnlyWhenDismissed) {
  MemoryAlertPresenter alerts;
  alerts.holdAlerts(true);
  std::atomic<bool> returned = false;
  // runModal blocks while alerts are held, so it gets a thread of its own and this one does the
  // dismissing.
  std::thread shower([&] {
    alerts.runModal(Alert{AlertStyle::kWarning, "failed", "Error", {"Okay"}});
    returned = true;
  });
  // Without this wait the next check would prove nothing, since the thread might not have reached
  // runModal yet.
  ASSERT_TRUE(alerts.waitForAlerts(1));
  EXPECT_FALSE(returned);
  alerts.dismissAlert();
  // The flag is set before the thread ends, so after the join it can be checked without a race.
  shower.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(alerts.alerts().at(0).messageText, "failed");

  alerts.holdAlerts(false);
  // With holding off, runModal returns by itself and hands back this response.
  alerts.setResponse(1);
  EXPECT_EQ(alerts.runModal(Alert{}), 1);
}

TEST(MemoryOpenPanelTest, AnswersNowOrWhenTheTestResponds) {
  MemoryOpenPanel panel;
  std::vector<std::pair<long, std::optional<Url>>> answers;
  auto record = [&](long response, const std::optional<Url>& url) {
    answers.emplace_back(response, url);
  };
  OpenPanelOptions options;
  options.canChooseDirectories = true;
  panel.begin(options, record);
  // No answer is set yet, so begin only keeps the handler until respond supplies one.
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(panel.openCount(), 1u);
  EXPECT_TRUE(panel.respond(kModalResponseOK, Url::fileURLWithPath("/chosen/")));
  // The first respond used up the waiting request; with nobody left to answer, the second returns
  // false.
  EXPECT_FALSE(panel.respond(kModalResponseOK, std::nullopt));

  panel.setAnswer(kModalResponseCancel);
  // Now that an answer is set, begin calls the handler itself, so the second entry is there
  // without a call to respond.
  panel.begin(options, record);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0],
            std::make_pair(kModalResponseOK, std::optional(Url::fileURLWithPath("/chosen/"))));
  EXPECT_EQ(answers[1], std::make_pair(kModalResponseCancel, std::optional<Url>()));
  EXPECT_TRUE(panel.options().at(0).canChooseDirectories);
}

TEST(MemoryFileSystemTest, ScriptedFailuresAndTheMissingScriptsFolder) {
  MemoryFileSystem files;
  const std::string temporary(MemoryFileSystem::kTemporaryDirectory);
  EXPECT_EQ(files.temporaryDirectory().absoluteString(), "file:///tmp/quoxel-test/");

  // The same create call fails while scripted to and works once allowOperation lifts the failure.
  files.failOperation(MemoryFileSystem::Operation::kCreate, temporary + "/x.sh");
  EXPECT_FALSE(files.createFileAtPath(temporary + "/x.sh", {}, 0755));
  files.allowOperation(MemoryFileSystem::Operation::kCreate, temporary + "/x.sh");
  EXPECT_TRUE(files.createFileAtPath(temporary + "/x.sh", {}, 0755));

  files.failOperation(MemoryFileSystem::Operation::kRead, temporary + "/x.sh");
  // Looking up attributes counts as a read, so the kRead failure covers it although no contents
  // are asked for.
  EXPECT_FALSE(files.attributesOfItemAtPath(temporary + "/x.sh").ok());
  files.failOperation(MemoryFileSystem::Operation::kRemove, temporary + "/x.sh");
  // A folder above a file that cannot go cannot go either.
  EXPECT_FALSE(files.removeItemAtURL(files.temporaryDirectory()).ok());
  EXPECT_TRUE(files.fileExistsAtPath(temporary + "/x.sh"));

  // The two lookups report a missing scripts folder differently: the list form comes back empty,
  // the single form returns an error.
  files.setApplicationScriptsPath(std::nullopt);
  EXPECT_TRUE(
      files.URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser)
          .empty());
  EXPECT_FALSE(
      files.URLForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser, true)
          .ok());
}

TEST(MemoryProgramChecksTest, EverythingRunsAndParsesUntilTheTestSaysOtherwise) {
  MemoryPlatform memory;
  ProgramChecks& programs = memory.platform().programs;
  EXPECT_TRUE(programs.checkApplication("/usr/bin/gimp").ok());
  EXPECT_TRUE(programs.checkShell("zsh").ok());
  // A lone "if" is not a complete shell script, yet nothing is reported: syntax errors come from
  // what the test scripts.
  EXPECT_EQ(programs.checkScriptSyntax("/bin/sh", "if"), std::nullopt);

  memory.programs().setApplicationStatus("/usr/bin/gimp", Status::Error("cannot start gimp"));
  memory.programs().setShellStatus("zsh", Status::Error("no zsh"));
  memory.programs().setSyntaxError("/bin/sh", "if", "sh: 1: Syntax error: end of file");
  EXPECT_EQ(programs.checkApplication("/usr/bin/gimp").message(), "cannot start gimp");
  // Scripted results match exactly, so another application, and further down another script for
  // the same shell, keeps the default success.
  EXPECT_TRUE(programs.checkApplication("/usr/bin/eog").ok());
  EXPECT_EQ(programs.checkShell("zsh").message(), "no zsh");
  EXPECT_EQ(programs.checkScriptSyntax("/bin/sh", "if"), "sh: 1: Syntax error: end of file");
  EXPECT_EQ(programs.checkScriptSyntax("/bin/sh", "if true; then :; fi"), std::nullopt);
}

TEST(MemoryPlatformTest, ThePlatformReachesTheServicesTheTestScripts) {
  MemoryPlatform memory;
  Platform& platform = memory.platform();
  // Addresses are compared because a platform holding copies would not see what a test scripts
  // afterwards.
  EXPECT_EQ(&platform.workspace, &memory.workspace());
  EXPECT_EQ(&platform.userTasks, &memory.userTasks());
  EXPECT_EQ(&platform.files, &memory.files());
  EXPECT_EQ(&platform.alerts, &memory.alerts());
  EXPECT_EQ(&platform.openPanel, &memory.openPanel());
  EXPECT_EQ(&platform.log, &memory.log());
  // A completion still under way when the platform goes must not outlive it.
  memory.workspace().openApplicationAtURL(Url::fileURLWithPath("/Host.app"),
                                          [&](auto, auto) { platform.files.temporaryDirectory(); });
}

TEST(MemoryPlatformTest, ASwappedServiceTakesItsPlaceAndTheRestStay) {
  MemoryPlatform memory;
  MemoryLog log;
  // Only the log is named, so every other service checked below must be the same object as before.
  Platform swapped = withServices(memory.platform(), {.log = &log});
  EXPECT_EQ(&swapped.log, &log);
  EXPECT_EQ(&swapped.files, &memory.files());
  EXPECT_EQ(&swapped.alerts, &memory.alerts());
  EXPECT_EQ(&swapped.workspace, &memory.workspace());
  // What the core computed for the memory log's platform may not hold for this one.
  EXPECT_NE(swapped.onceValues, memory.platform().onceValues);
}

}  // namespace
}  // namespace quoxel
