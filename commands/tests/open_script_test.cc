/*
 * Chooses menu actions through openScript on an in-memory platform and checks what comes of it:
 * the script file under /tmp/quoxel-test, the arguments, environment and options of the runs, the
 * log, and what the user is told. Most tests store actions, set the host's selection, prepare how
 * the task will end, then call choose() and read the recorded runs. Runs, notices and alerts pile
 * up within a test, so later steps compare with earlier counts or look at the last entry. Tests
 * that must act while a script is still running hold the tasks and call openScript directly, since
 * choose() settles before it returns.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/menu_commands.h"
#include "commands/tests/command_fixture.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_desktop_notifications.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_terminals.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

// What gets started is this runner; the user's script goes to it as an argument. The path contains
// a space, which scriptURL.path() has to give unescaped.
constexpr std::string_view kRunner =
    "/home/user/.local/share/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync/runner.sh";

// The stored actions and the host's selection stay in force until a test sets them again, so one
// setup can serve several choose() calls.
class OpenScriptTest : public CommandTest {
 protected:
  // Chooses the action at `tag`; the runs started meanwhile.
  std::vector<MemoryUserUnixTasks::Run> choose(std::int64_t tag) {
    // runs() holds the runs of the whole test, so this count marks where the choice begins: with 2
    // runs before and 3 after, only the one at index 2 is returned.
    std::size_t before = memory_.userTasks().runs().size();
    openScript(*sync_, actionItem(tag), context_);
    // openScript can return while its script is still running, as the tests with held tasks show;
    // without settling, runs and notices would be read too early.
    settle();
    std::vector<MemoryUserUnixTasks::Run> runs = memory_.userTasks().runs();
    return {runs.begin() + static_cast<std::ptrdiff_t>(before), runs.end()};
  }
};

TEST_F(OpenScriptTest, WritesTheScriptAndStartsTheRunnerWithThreeArguments) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/bash")});
  setHost({"/w"}, std::vector<std::string>{"/w/a"});
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);

  // The file is named after the action with ".sh" added, and it holds the stored text alone: the
  // shell is not written into it but goes to the runner as the first argument.
  const std::string file = "/tmp/quoxel-test/Greet.sh";
  EXPECT_EQ(memory_.files().contentsAtPath(file), bytesFromText("echo hi"));
  Result<FileAttributes> attributes = memory_.files().attributesOfItemAtPath(file);
  ASSERT_TRUE(attributes.ok());
  EXPECT_EQ(attributes.value().posixPermissions, 0755);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].scriptURL.path(), kRunner);
  EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"/bin/bash", file, "/w/a"}));
  EXPECT_EQ(logLines(),
            (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "script copied to " + file},
                                          {LogLevel::kDebug, "complete"}}));
}

TEST_F(OpenScriptTest, JoinsTheWholeSelectionIntoTheThirdArgument) {
  struct Case {
    const char* title;
    // With nullopt the host reports no selection; then the folder in `targeted`, if there is one,
    // takes its place.
    std::optional<std::vector<std::string>> selected;
    std::optional<std::string> targeted;
    std::string joined;
  };
  // The paths are joined by single spaces with nothing quoted, so "/b/y z" cannot be told from two
  // paths in this argument. The environment carries forms that can be taken apart again.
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
    // A missing target still means one run, with an empty third argument rather than only two
    // arguments.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments,
              (std::vector<std::string>{"/bin/sh", "/tmp/quoxel-test/S.sh", c.joined}));
  }
}

TEST_F(OpenScriptTest, AScriptThatCannotBeWrittenStartsNothingAndTellsTheUser) {
  // Starting the runner anyway would hand it a path outside the private folder ("../.."), a file
  // left there earlier ("a" for "a\0b"), or none.
  const std::string longName(253, 'n');  // 256 bytes with ".sh"
  // The explicit length 3 keeps the NUL inside the name; made from the literal alone, the string
  // would end there and be "a".
  const std::string names[] = {"sub/Greet", "../../etc/evil", std::string("a\0b", 3), longName,
                               "Refused"};
  memory_.files().addFile("/tmp/quoxel-test/a", bytesFromText("echo planted"), 0755);
  // Creation fails for this one path only, so the other names have to be refused for what they
  // are.
  memory_.files().failOperation(MemoryFileSystem::Operation::kCreate,
                                "/tmp/quoxel-test/Refused.sh");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The log is emptied for each name but the alerts are not, hence the count taken next.
    memory_.log().clear();
    const std::size_t alertsBefore = memory_.alerts().alerts().size();
    storeActions({scriptAction(name, "echo hi", "/bin/sh")});
    setHost({"/w"}, std::nullopt);
    EXPECT_TRUE(choose(0).empty());
    // Looks at the path as spelled and at the place it leads to:
    // /tmp/quoxel-test/../../etc/evil.sh is /etc/evil.sh once the dots are resolved.
    EXPECT_FALSE(memory_.files().fileExistsAtPath("/tmp/quoxel-test/" + name + ".sh"));
    EXPECT_FALSE(memory_.files().fileExistsAtPath("/etc/evil.sh"));
    EXPECT_EQ(logLines(),
              (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "failed to copy script file"}}));
    ASSERT_EQ(memory_.alerts().alerts().size(), alertsBefore + 1);
    EXPECT_EQ(memory_.alerts().alerts().back().messageText,
              "The script of \"" + name +
                  "\" could not be written to /tmp/quoxel-test; nothing "
                  "was run.");
  }
  // The longest name that fits is written.
  storeActions({scriptAction(std::string(252, 'n'), "", "/bin/sh")});
  // 252 bytes and ".sh" make 255, the longest file name that common Linux file systems take; the
  // 253 above made 256. The script text is empty here, which does not keep it from being run.
  EXPECT_EQ(choose(0).size(), 1u);
  EXPECT_EQ(memory_.files().contentsAtPath("/tmp/quoxel-test/" + std::string(252, 'n') + ".sh"),
            Bytes{});
}

TEST_F(OpenScriptTest, AShellThatIsARelativePathIsRefused) {
  struct Case {
    std::string shell;
    bool runs;
  };
  // The slash decides: "sh" is a program name and "/bin/sh" is absolute, while a path that would
  // depend on the working directory is refused.
  const Case cases[] = {
      {"/bin/sh", true}, {"sh", true}, {"bin/sh", false}, {"./sh", false}, {"../bin/sh", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    memory_.log().clear();
    storeActions({scriptAction("Greet", "echo hi", c.shell)});
    std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
    EXPECT_EQ(runs.size(), c.runs ? 1u : 0u);
    if (!c.runs) {
      // The log, at error level, and the alert carry the same text. Alerts of earlier cases
      // remain, so only the last one belongs to this case.
      const std::string refusal = "The shell of \"Greet\", \"" + c.shell +
                                  "\", is a relative path; nothing was run. Give its absolute "
                                  "path or a program name.";
      EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{{LogLevel::kError, refusal}}));
      EXPECT_EQ(memory_.alerts().alerts().back().messageText, refusal);
    }
  }
}

TEST_F(OpenScriptTest, ARunnerThatCannotRunIsToldInAnAlert) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/sh")});
  // Here the task cannot even start, unlike setCompletionError, where the script runs and then
  // fails.
  memory_.userTasks().setInitError("runner.sh is missing");
  EXPECT_TRUE(choose(0).empty());
  // The script is written before the runner is tried, so the copy is logged although nothing ran,
  // and the usual "complete" does not follow.
  EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{
                            {LogLevel::kDebug, "script copied to /tmp/quoxel-test/Greet.sh"},
                            {LogLevel::kDebug, "runner.sh is missing"}}));
  ASSERT_EQ(memory_.alerts().alerts().size(), 1u);
  // The alert says what to do about it; the task's own error text appears only in the log.
  EXPECT_EQ(memory_.alerts().alerts()[0].messageText,
            "Quoxel's runner script is not installed; open Quoxel Settings \u203a Setup");
  EXPECT_TRUE(memory_.desktopNotifications().shown().empty());
}

// How a run ended reaches the user: a failure in a notice (or, without a notification service,
// an alert) with the action's name, the status and the last lines of standard error; a success
// says nothing.
TEST_F(OpenScriptTest, AFailedRunIsToldWithItsStatusAndLastErrors) {
  storeActions({scriptAction("Greet", "echo hi", "/bin/sh")});
  std::string errors;
  for (int i = 1; i <= 9; ++i) errors += "line " + std::to_string(i) + "\n";
  const std::string shownErrors = "line 4\nline 5\nline 6\nline 7\nline 8\nline 9";
  memory_.userTasks().setCompletionError("the script exited with status 3", errors);
  EXPECT_EQ(choose(0).size(), 1u);
  std::vector<MemoryDesktopNotifications::Shown> shown = memory_.desktopNotifications().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].notice.summary, "\u201cGreet\u201d failed");
  // The error text becomes a sentence: its first letter is raised and a full stop is added.
  EXPECT_EQ(shown[0].notice.body, "The script exited with status 3.\n" + shownErrors);
  EXPECT_TRUE(memory_.alerts().alerts().empty());
  // "complete" in the log means that the run is over, not that it succeeded.
  EXPECT_EQ(logLines().back().message, "complete");

  // Without a notification service, the summary and the body are joined by ": " into one alert.
  memory_.desktopNotifications().setAvailable(false);
  EXPECT_EQ(choose(0).size(), 1u);
  ASSERT_EQ(memory_.alerts().alerts().size(), 1u);
  EXPECT_EQ(memory_.alerts().alerts()[0].messageText,
            "\u201cGreet\u201d failed: The script exited with status 3.\n" + shownErrors);

  memory_.desktopNotifications().setAvailable(true);
  // Text on standard error alone is no failure: with no completion error both counts stay at 1,
  // the values the two runs before left behind.
  memory_.userTasks().setCompletionError(std::nullopt, "warnings only\n");
  EXPECT_EQ(choose(0).size(), 1u);
  EXPECT_EQ(memory_.desktopNotifications().shown().size(), 1u);
  EXPECT_EQ(memory_.alerts().alerts().size(), 1u);
}

// A long run shows that it runs and can be stopped; its end replaces or withdraws that notice.
TEST_F(OpenScriptTest, ALongRunIsShownAndCanBeStopped) {
  storeActions({scriptAction("Slow", "sleep 30", "/bin/sh")});
  setHost({"/w"}, std::vector<std::string>{"/w/a", "/w/b"});
  MemoryDesktopNotifications& notices = memory_.desktopNotifications();
  // A held task keeps the script running until Stop or holdTasks(false) ends it, so the running
  // notice has time to appear.
  memory_.userTasks().holdTasks(true);
  openScript(*sync_, actionItem(0), context_);
  // The notice need not be there yet when openScript returns; reading shown()[0] without this wait
  // could reach into an empty list.
  ASSERT_TRUE(notices.waitForNotices(1));
  const MemoryDesktopNotifications::Shown running = notices.shown()[0];
  EXPECT_EQ(running.notice.summary, "Running \u201cSlow\u201d on 2 items\u2026");
  // Each pair is an identifier and its label: chooseAction below answers with "stop", while the
  // user sees "Stop".
  EXPECT_EQ(running.notice.actions,
            (std::vector<std::pair<std::string, std::string>>{{"stop", "Stop"}}));
  EXPECT_TRUE(running.notice.resident);
  EXPECT_TRUE(notices.chooseAction(running.id, "stop"));
  settle();
  EXPECT_EQ(memory_.userTasks().terminations(), 1);
  // Stopped as asked is no failure: the notice goes.
  EXPECT_EQ(notices.shown().size(), 1u);
  EXPECT_EQ(notices.withdrawn(), std::vector<std::uint32_t>{running.id});

  // Ending well, the notice goes.
  openScript(*sync_, actionItem(0), context_);
  ASSERT_TRUE(notices.waitForNotices(2));
  EXPECT_EQ(notices.shown()[1].notice.summary, "Running \u201cSlow\u201d on 2 items\u2026");
  // Once released, the task ends without a completion error, thus as a success.
  memory_.userTasks().holdTasks(false);
  settle();
  EXPECT_EQ(notices.shown().size(), 2u);
  EXPECT_EQ(notices.withdrawn(), (std::vector<std::uint32_t>{running.id, notices.shown()[1].id}));
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

// Stop on the notice of one item's run ends the sequence: the items after it never run.
TEST_F(OpenScriptTest, StoppingOneItemsRunStopsTheRunsAfterIt) {
  ActionModel action = scriptAction("Slow", "sleep 30", "/bin/sh");
  // perItem starts one run for each selected path, in their order, instead of a single run with
  // the joined selection.
  action.arguments = "perItem";
  storeActions({action});
  setHost({"/w"}, std::vector<std::string>{"/w/a", "/w/b", "/w/c"});
  MemoryDesktopNotifications& notices = memory_.desktopNotifications();
  memory_.userTasks().holdTasks(true);
  std::optional<std::string> failure;
  openScript(*sync_, actionItem(0), context_,
             [&failure](std::optional<std::string> outcome) { failure = std::move(outcome); });
  ASSERT_TRUE(notices.waitForNotices(1));
  EXPECT_TRUE(notices.chooseAction(notices.shown()[0].id, "stop"));
  settle();
  std::vector<MemoryUserUnixTasks::Run> runs = memory_.userTasks().runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments.back(), "/w/a");
  // The caller still learns that the action did not complete, although the user, who asked for the
  // stop, is told nothing.
  EXPECT_TRUE(failure.has_value());
  EXPECT_EQ(notices.shown().size(), 1u) << "a stopped run is no failure to tell";
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

// A terminal action runs its script, as any, in the terminal found now, without a running notice
// (the window shows the run); one item after the other for perItem. Without a terminal nothing
// runs, and the user learns why as of a failed script.
TEST_F(OpenScriptTest, RunsATerminalActionInTheTerminalFoundNow) {
  ActionModel action = scriptAction("Look", "less \"$1\"", "/bin/sh");
  action.runIn = "terminal";
  // A copy that differs only in name and arguments. The two actions get the tags 0 and 1, in the
  // order they are stored.
  ActionModel each = action;
  each.name = "Each";
  each.arguments = "perItem";
  storeActions({action, each});
  setHost({"/w"}, std::vector<std::string>{"/w/a", "/w/b"});
  memory_.terminals().setTerminalCommand(std::vector<std::string>{"/usr/bin/xdg-terminal-exec"});
  memory_.userTasks().holdTasks(true);
  openScript(*sync_, actionItem(0), context_);
  memory_.userTasks().holdTasks(false);
  settle();
  std::vector<MemoryUserUnixTasks::Run> runs = memory_.userTasks().runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments,
            (std::vector<std::string>{"/bin/sh", "/tmp/quoxel-test/Look.sh", "/w/a /w/b"}));
  // The terminal's command travels in the options; the arguments stay those of any script.
  EXPECT_EQ(runs[0].options.terminal, std::vector<std::string>{"/usr/bin/xdg-terminal-exec"});
  EXPECT_FALSE(runs[0].options.capturesOutput);
  EXPECT_TRUE(memory_.desktopNotifications().shown().empty()) << "the terminal shows the run";

  // Two runs, one for each path, as choose() leaves out the run before; runs() then holds three in
  // all.
  runs = choose(1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].arguments.back(), "/w/b");
  EXPECT_EQ(runs[1].options.terminal, std::vector<std::string>{"/usr/bin/xdg-terminal-exec"});

  // From here on the lookup fails. The command found earlier must not be used again, so the
  // terminal has to be asked for at each choice.
  memory_.terminals().setTerminalCommand(Status::Error("no terminal was found"));
  std::optional<std::string> failure;
  openScript(*sync_, actionItem(0), context_,
             [&failure](std::optional<std::string> outcome) { failure = std::move(outcome); });
  settle();
  // The callback gets the error text unchanged; the notice below turns it into a sentence.
  EXPECT_EQ(failure, "no terminal was found");
  EXPECT_EQ(memory_.userTasks().runs().size(), 3u) << "nothing more ran";
  ASSERT_EQ(memory_.desktopNotifications().shown().size(), 1u);
  EXPECT_EQ(memory_.desktopNotifications().shown()[0].notice.summary, "\u201cLook\u201d failed");
  EXPECT_EQ(memory_.desktopNotifications().shown()[0].notice.body, "No terminal was found.");
}

// An output action captures what its script writes and hands it to the runner with how the run
// ended, in place of a failure notice; when the runner cannot start, the notice tells the end.
TEST_F(OpenScriptTest, AnOutputActionShowsWhatItsScriptWroteThroughTheRunner) {
  ActionModel action = scriptAction("Check disk", "df -h", "/bin/sh");
  action.runIn = "output";
  storeActions({action});
  setHost({"/w"}, std::vector<std::string>{"/w/a"});
  addRunnerBundle();
  memory_.userTasks().setCompletionError("the script exited with status 3");
  memory_.userTasks().setCompletionOutput("used 91%\n", /*cut=*/true);
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].options.capturesOutput);
  EXPECT_TRUE(runs[0].options.terminal.empty());
  std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].applicationURL->path(), kRunnerPath);
  // The request carries a proof as a fifth item; without it, the other four can be compared by
  // position.
  const Url request = withoutProof(opens[0].urls.at(0));
  std::vector<QueryItem> items = decodeQuery(request.query().value_or(""));
  ASSERT_EQ(items.size(), 4u) << request.absoluteString();
  EXPECT_EQ(request.host(), "showOutput");
  EXPECT_EQ(items[0].value, "Check disk");
  EXPECT_EQ(items[1].value, "the script exited with status 3");
  EXPECT_EQ(items[2].value, "true");
  EXPECT_EQ(items[3].name, "file");
  EXPECT_TRUE(items[3].value.starts_with("/tmp/quoxel-test/script-output-")) << items[3].value;
  // The request names only the file, not the output itself. The file has to outlive the request,
  // since the runner reads it afterwards.
  EXPECT_EQ(memory_.files().contentsAtPath(items[3].value), bytesFromText("used 91%\n"));
  EXPECT_TRUE(memory_.desktopNotifications().shown().empty()) << "the window tells the end";

  // Opening the runner now fails, but the attempt is still recorded, so its request can be read
  // below.
  memory_.workspace().scriptFailure("the runner is broken");
  choose(0);
  settle();  // the runner's launch began in the task's completion
  opens = memory_.workspace().opens();
  ASSERT_EQ(opens.size(), 2u);
  // The proof is gone with the request, and the output with it: nobody will take them.
  items = decodeQuery(opens[1].urls.at(0).query().value_or(""));
  // This request keeps its proof, hence five items; "file" is still at index 3, so the proof comes
  // after it.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].name, "file");
  EXPECT_FALSE(memory_.files().fileExistsAtPath(items[3].value));
  ASSERT_EQ(memory_.desktopNotifications().shown().size(), 1u);
  EXPECT_EQ(memory_.desktopNotifications().shown()[0].notice.summary,
            "\u201cCheck disk\u201d failed");
}

// The value of `name` in `run`'s environment; nullopt when it is not set.
std::optional<std::string> variable(const MemoryUserUnixTasks::Run& run, std::string_view name) {
  // Unset and empty stay apart: the test of the large selection expects nullopt for a variable
  // that was left out.
  for (const auto& [key, value] : run.environment) {
    if (key == name) return value;
  }
  return std::nullopt;
}

TEST_F(OpenScriptTest, HandsTheSelectionOverLosslesslyInTheEnvironment) {
  storeActions({scriptAction("S", "true", "/bin/sh")});
  // The paths would break simple splitting: one has a space, one a newline, and the last lies
  // outside the watched folder.
  setHost({"/w"}, std::vector<std::string>{"/w/a b", "/w/new\nline", "/elsewhere/x"}, "/w/cur dir");
  std::optional<Bytes> selectionFile;
  std::optional<std::int64_t> permissions;
  // The file has to be read from within the run, because it is deleted when the script ends.
  memory_.userTasks().setRunObserver([&](const MemoryUserUnixTasks::Run& run) {
    const std::string path = variable(run, "QUOXEL_SELECTION_FILE").value();
    selectionFile = memory_.files().contentsAtPath(path);
    permissions = memory_.files().attributesOfItemAtPath(path).value().posixPermissions;
  });
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments.at(2), "/w/a b /w/new\nline /elsewhere/x");
  // One path per line is still ambiguous, as "/w/new\nline" looks like two. The URIs escape the
  // newline as %0A, and the file ends each path with a NUL, which no path can contain.
  EXPECT_EQ(variable(runs[0], "QUOXEL_SELECTED_FILE_PATHS"),
            "/w/a b\n/w/new\nline\n/elsewhere/x\n");
  EXPECT_EQ(variable(runs[0], "QUOXEL_SELECTED_URIS"),
            "file:///w/a%20b\nfile:///w/new%0Aline\nfile:///elsewhere/x\n");
  EXPECT_EQ(variable(runs[0], "QUOXEL_CURRENT_URI"), "file:///w/cur%20dir");
  std::optional<std::string> file = variable(runs[0], "QUOXEL_SELECTION_FILE");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->rfind("/tmp/quoxel-test/selection-", 0), 0u) << *file;
  // The length counts the NUL after each path: 7 + 12 + 13 = 32 bytes. Without it the string would
  // stop after "/w/a b".
  EXPECT_EQ(selectionFile, bytesFromText(std::string("/w/a b\0/w/new\nline\0/elsewhere/x\0", 32)));
  EXPECT_EQ(permissions, 0600);
  // Gone once the script has ended.
  EXPECT_FALSE(memory_.files().fileExistsAtPath(*file));
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

TEST_F(OpenScriptTest, ASelectionTooLargeForOneArgumentReachesTheScriptThroughItsFile) {
  storeActions({scriptAction("Count", "true", "/bin/sh")});
  std::vector<std::string> selected;
  for (int i = 0; i < 1500; ++i) {
    // Counting from 10000 keeps the number at five digits, so each path has 3 + 110 + 5 = 118
    // bytes. Joined by spaces, the 1500 paths make 178499 bytes, more than the 128 KiB that Linux
    // takes for a single argument with 4 KiB pages.
    selected.push_back("/w/" + std::string(110, 'p') + std::to_string(10000 + i));
  }
  setHost({"/w"}, selected);
  std::optional<Bytes> selectionFile;
  memory_.userTasks().setRunObserver([&](const MemoryUserUnixTasks::Run& run) {
    selectionFile = memory_.files().contentsAtPath(variable(run, "QUOXEL_SELECTION_FILE").value());
  });
  std::vector<MemoryUserUnixTasks::Run> runs = choose(0);

  ASSERT_EQ(runs.size(), 1u) << "the script runs";
  // Empty rather than cut short: with a shortened list the script would work on part of the
  // selection and nobody would notice.
  EXPECT_EQ(runs[0].arguments.at(2), "");
  // Linux limits an environment string as it does an argument, so these two variables are left out
  // altogether.
  EXPECT_EQ(variable(runs[0], "QUOXEL_SELECTED_FILE_PATHS"), std::nullopt);
  EXPECT_EQ(variable(runs[0], "QUOXEL_SELECTED_URIS"), std::nullopt);
  std::optional<std::string> file = variable(runs[0], "QUOXEL_SELECTION_FILE");
  ASSERT_TRUE(file);
  std::string expected;
  for (const std::string& path : selected) expected.append(path).push_back('\0');
  EXPECT_EQ(selectionFile, bytesFromText(expected));
  ASSERT_EQ(memory_.alerts().alerts().size(), 1u);
  EXPECT_EQ(memory_.alerts().alerts()[0].messageText,
            "The 1500 selected items are too many for one argument: \"Count\" gets an empty "
            "argument and finds them all in the file named by QUOXEL_SELECTION_FILE.");
  int leftOut = 0;
  for (const MemoryLog::Line& line : logLines()) {
    // Adds 1 for a line that contains the text. Two are expected, as many as the variables found
    // unset above.
    leftOut += line.message.find("is left out: the selection is too long") != std::string::npos;
  }
  EXPECT_EQ(leftOut, 2);
}

TEST_F(OpenScriptTest, TakesTheEnabledActionAtTheTag) {
  // Tags count the enabled actions only: "Off" is first in the list but has no tag, so tag 0 means
  // "On".
  storeActions(
      {scriptAction("Off", "x", "/bin/sh", /*enabled=*/false), scriptAction("On", "y", "/bin/sh")});
  EXPECT_EQ(choose(0).size(), 1u);
  EXPECT_FALSE(memory_.files().fileExistsAtPath("/tmp/quoxel-test/Off.sh"));
  EXPECT_EQ(memory_.files().contentsAtPath("/tmp/quoxel-test/On.sh"), bytesFromText("y"));
}

}  // namespace
}  // namespace quoxel
