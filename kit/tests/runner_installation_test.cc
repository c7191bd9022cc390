/*
 * Exercises how the kit locates runner.sh, installs it, judges an existing copy and replaces it,
 * all against an in-memory file system, folder panel, log and task service. Tests arrange files
 * and failures first, then call the kit and compare the file's text, its mode and the log lines.
 * Some install through the panel, by way of install(), and others use the calls that need no
 * panel. The scripts folder is remembered per platform, so its path has to be set before the first
 * lookup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/quoxel_kit.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_open_panel.h"
#include "platform/memory/memory_platform.h"
#include "platform/memory/memory_user_unix_tasks.h"

namespace quoxel {
namespace {

// Each constant is built from the one above it. Within a file such strings are initialised from
// top to bottom, so the order must stay.
const std::string kScriptsRoot = "/home/user/.local/share/quoxel/Application Scripts";
const std::string kFolder = kScriptsRoot + "/org.quoxel.Quoxel.QuoxelSync";
const std::string kRunner = kFolder + "/runner.sh";

// Installs with the panel answering `response` and `chosen`; the callback's values.
std::vector<bool> install(MemoryPlatform& memory, long response,
                          std::optional<std::string> chosen) {
  // Collecting the answers in a list shows a callback that ran twice or not at all, which a single
  // bool would hide. The list is returned right after respond(), so the callback has to run before
  // respond() returns.
  std::vector<bool> results;
  QuoxelKit::installRunner(memory.platform(), [&results](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());  // nothing happens before the panel ends
  std::optional<Url> url;
  if (chosen) url = Url::fileURLWithPath(*chosen);
  EXPECT_TRUE(memory.openPanel().respond(response, url));
  return results;
}

std::optional<std::int64_t> permissions(MemoryPlatform& memory, const std::string& path) {
  // A file that is missing or cannot be read gives no value, which keeps it apart from a file
  // whose mode is 0.
  Result<FileAttributes> read = memory.files().attributesOfItemAtPath(path);
  if (!read.ok()) return std::nullopt;
  return read.value().posixPermissions;
}

// googletest builds a new fixture object for each test, so memory_ starts without files or a
// remembered folder from another test.
class RunnerInstallationTest : public ::testing::Test {
 protected:
  MemoryPlatform memory_;
};

TEST_F(RunnerInstallationTest, LocatesTheExtensionsFolderFromAnyCaller) {
  // The host's own folder is org.quoxel.Quoxel; the extension's sits beside it.
  EXPECT_EQ(QuoxelKit::scriptsDirectory(memory_.platform())->path(), kFolder);
  EXPECT_EQ(QuoxelKit::runnerURL(memory_.platform())->path(), kRunner);
  // The caller's own folder was made on the first lookup.
  EXPECT_TRUE(memory_.files().fileExistsAtPath(kScriptsRoot + "/org.quoxel.Quoxel"));

  MemoryPlatform extension;
  // Here the caller is the extension itself. Its own folder is already the one wanted, so the
  // result must be that folder and not another one beside it.
  extension.files().setApplicationScriptsPath(kFolder);
  EXPECT_EQ(QuoxelKit::runnerURL(extension.platform())->path(), kRunner);
}

TEST_F(RunnerInstallationTest, LocatesTheFolderOncePerPlatform) {
  EXPECT_EQ(QuoxelKit::runnerURL(memory_.platform())->path(), kRunner);
  // A fresh lookup would now answer with a path under /elsewhere, so the unchanged result shows
  // that the first answer was kept.
  memory_.files().setApplicationScriptsPath("/elsewhere/Application Scripts/x");
  EXPECT_EQ(QuoxelKit::runnerURL(memory_.platform())->path(), kRunner);
}

TEST_F(RunnerInstallationTest, FallsBackToTheListWhenTheFolderCannotBeMade) {
  // The caller's own folder cannot be created, yet the answer is still the extension's folder
  // beside it, and the failed creation leaves no log line.
  memory_.files().setApplicationScriptsPath("/nowhere/Application Scripts/org.quoxel.Quoxel");
  memory_.files().failOperation(MemoryFileSystem::Operation::kCreate,
                                "/nowhere/Application Scripts/org.quoxel.Quoxel");
  EXPECT_EQ(QuoxelKit::scriptsDirectory(memory_.platform())->path(),
            "/nowhere/Application Scripts/org.quoxel.Quoxel.QuoxelSync");
  EXPECT_TRUE(memory_.log().lines().empty());
}

TEST_F(RunnerInstallationTest, WithoutAnyScriptsFolderEverythingAnswersNo) {
  memory_.files().setApplicationScriptsPath(std::nullopt);
  EXPECT_EQ(QuoxelKit::scriptsDirectory(memory_.platform()), std::nullopt);
  EXPECT_EQ(QuoxelKit::runnerURL(memory_.platform()), std::nullopt);
  std::vector<bool> results;
  // With no folder to propose, the callback gets false during the call itself; the panel is not
  // answered here.
  QuoxelKit::installRunner(memory_.platform(), [&results](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(QuoxelKit::checkRunnerScriptInstalled(memory_.platform()));
}

TEST_F(RunnerInstallationTest, AsksForTheFolderWithThePanelSettings) {
  // The panel stays unanswered, as its options are already recorded when it opens.
  QuoxelKit::installRunner(memory_.platform(), [](bool) {});
  std::vector<OpenPanelOptions> options = memory_.openPanel().options();
  ASSERT_EQ(options.size(), 1u);
  EXPECT_FALSE(options[0].allowsMultipleSelection);
  EXPECT_TRUE(options[0].canChooseDirectories);
  EXPECT_FALSE(options[0].canCreateDirectories);
  EXPECT_FALSE(options[0].canChooseFiles);
  // The panel starts at the extension's folder although this test has not created it.
  EXPECT_EQ(options[0].directoryURL->path(), kFolder);
}

TEST_F(RunnerInstallationTest, WritesTheRunnerForTheFolderOrAnyTextPrefixOfIt) {
  struct Case {
    const char* title;
    bool folderExists;
    long response;
    std::optional<std::string> chosen;
    bool installed;
  };
  // A choice is accepted when its path is a text prefix of kFolder. "/org.quoxel.Quoxel" passes
  // because kFolder goes on with ".QuoxelSync", and "/" begins any absolute path. kFolder +
  // "/inner" is longer than kFolder, so it cannot be a prefix.
  const Case cases[] = {
      {"the scripts folder itself", true, kModalResponseOK, kFolder, true},
      {"the folder above while the scripts folder is missing", false, kModalResponseOK,
       kScriptsRoot, true},
      {"the root", false, kModalResponseOK, "/", true},
      {"a folder whose name is merely a text prefix", true, kModalResponseOK,
       kScriptsRoot + "/org.quoxel.Quoxel", true},
      {"a folder inside the scripts folder", true, kModalResponseOK, kFolder + "/inner", false},
      {"a folder beside it", true, kModalResponseOK, kScriptsRoot + "/other", false},
      {"cancelled", true, kModalResponseCancel, kFolder, false},
      {"no folder chosen", true, kModalResponseOK, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryPlatform memory;
    if (c.folderExists) memory.files().addDirectory(kFolder);
    EXPECT_EQ(install(memory, c.response, c.chosen), std::vector<bool>{c.installed});
    EXPECT_TRUE(memory.log().lines().empty());
    if (c.installed) {
      // Whichever folder was accepted, the file lands at kRunner; the choice gives consent and
      // does not set the destination.
      EXPECT_EQ(memory.files().contentsAtPath(kRunner), bytesFromText(QuoxelKit::runnerScript));
      EXPECT_EQ(permissions(memory, kRunner), 0755);
    } else {
      EXPECT_FALSE(memory.files().fileExistsAtPath(kRunner));
      // A refused or cancelled choice must not create the folder as a side effect, so it exists
      // afterwards just where the row had made it.
      EXPECT_EQ(memory.files().fileExistsAtPath(kFolder), c.folderExists);
    }
  }
}

TEST_F(RunnerInstallationTest, ReplacesAnyRunnerAlreadyThere) {
  // Both text and mode differ from a proper installation, so replacing the content alone would
  // leave 0600 and fail the last check.
  memory_.files().addFile(kRunner, bytesFromText("#!/bin/sh\nrm -rf ~\n"), 0600);
  EXPECT_EQ(install(memory_, kModalResponseOK, kFolder), std::vector<bool>{true});
  EXPECT_EQ(memory_.files().contentsAtPath(kRunner), bytesFromText(QuoxelKit::runnerScript));
  EXPECT_EQ(permissions(memory_, kRunner), 0755);
}

TEST_F(RunnerInstallationTest, CreatesOnlyTheLastFolder) {
  const std::string root = "/nowhere/Application Scripts";
  memory_.files().setApplicationScriptsPath(root + "/org.quoxel.Quoxel");
  // Nothing can be made under /nowhere: the scripts folder and its parent stay missing.
  memory_.files().failOperation(MemoryFileSystem::Operation::kCreate, "/nowhere");
  // "/" is an accepted choice, so the false comes from creating the folder and not from the
  // panel's answer.
  EXPECT_EQ(install(memory_, kModalResponseOK, "/"), std::vector<bool>{false});
  std::vector<MemoryLog::Line> lines = memory_.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::kDebug);
  // The error's description, not the folder's path, follows the text.
  EXPECT_EQ(lines[0].message, "Failed to create script folder cannot create " + root +
                                  "/org.quoxel.Quoxel.QuoxelSync: No such file or directory");
  // Only the last level is attempted: the missing parent is reported as an error and is not
  // created on the way.
  EXPECT_FALSE(memory_.files().fileExistsAtPath(root));
}

TEST_F(RunnerInstallationTest, AFailedWriteAnswersFalseSilently) {
  memory_.files().addDirectory(kFolder);
  // The folder exists and the file itself fails. Unlike a folder that cannot be made, this leaves
  // no log line, so the callback's false is the one sign of it.
  memory_.files().failOperation(MemoryFileSystem::Operation::kCreate, kRunner);
  EXPECT_EQ(install(memory_, kModalResponseOK, kFolder), std::vector<bool>{false});
  EXPECT_TRUE(memory_.log().lines().empty());
}

TEST_F(RunnerInstallationTest, CheckKeepsOnlyARunnerWithPermissionsAbove0700) {
  struct Case {
    std::uint32_t permissions;
    bool accepted;
  };
  // The rows fit a comparison of the whole mode as one number, not a test of single bits. 0700 is
  // 448 and is refused, 0701 is 449 and passes, and 04000 is 2048 and passes although it has no
  // execute bit.
  const Case cases[] = {{0755, true},  {0777, true},  {0701, true}, {04000, true},
                        {0700, false}, {0644, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permissions);
    // Adding the file again in each round matters, because the check deletes a runner whose mode
    // it does not accept.
    memory_.files().addFile(kRunner, bytesFromText(QuoxelKit::runnerScript), c.permissions);
    EXPECT_EQ(QuoxelKit::checkRunnerScriptInstalled(memory_.platform()), c.accepted);
    EXPECT_EQ(memory_.files().fileExistsAtPath(kRunner), c.accepted);
  }
  EXPECT_TRUE(memory_.log().lines().empty());
}

TEST_F(RunnerInstallationTest, CheckWithoutARunnerChangesNothing) {
  // Asking must have no side effects: a missing runner is a plain no, without a new folder or a
  // log line.
  EXPECT_FALSE(QuoxelKit::checkRunnerScriptInstalled(memory_.platform()));
  EXPECT_FALSE(memory_.files().fileExistsAtPath(kRunner));
  EXPECT_FALSE(memory_.files().fileExistsAtPath(kFolder));
  EXPECT_TRUE(memory_.log().lines().empty());
}

TEST_F(RunnerInstallationTest, CheckLogsWhatCouldNotBeReadOrRemoved) {
  struct Case {
    MemoryFileSystem::Operation failing;
    std::uint32_t permissions;
  };
  // In the first row the mode would be accepted but cannot be read; in the second it is too low
  // and the removal fails. Both answer false and leave the file where it is.
  const Case cases[] = {{MemoryFileSystem::Operation::kRead, 0755},
                        {MemoryFileSystem::Operation::kRemove, 0644}};
  for (const Case& c : cases) {
    MemoryPlatform memory;
    memory.files().addFile(kRunner, bytesFromText("x"), c.permissions);
    memory.files().failOperation(c.failing, kRunner);
    EXPECT_FALSE(QuoxelKit::checkRunnerScriptInstalled(memory.platform()));
    EXPECT_TRUE(memory.files().fileExistsAtPath(kRunner));
    std::vector<MemoryLog::Line> lines = memory.log().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::kDebug);
    // The text after "cannot " depends on the operation that failed, so just the common beginning
    // is compared.
    EXPECT_TRUE(lines[0].message.starts_with("failed to remove runner: " + kRunner + " cannot "))
        << lines[0].message;
  }
}

// What the script task would refuse (links, another user's files, folders others may change;
// tested with the Linux task) the check refuses too, says why and keeps.
TEST_F(RunnerInstallationTest, RefusesWhatTheScriptTaskWouldNotRunAndKeepsIt) {
  memory_.files().addFile(kRunner, bytesFromText(QuoxelKit::runnerScript), 0755);
  const std::string reason = "the folder " + kFolder + " can be changed by other users";
  // The file has the right text and mode, so the refusal set on the task service is the one thing
  // that can make the check fail. A refused runner is kept, unlike one whose mode is too low.
  memory_.userTasks().setScriptRefusal(reason);
  EXPECT_EQ(QuoxelKit::runnerScriptRefusal(memory_.platform()), reason);
  EXPECT_FALSE(QuoxelKit::checkRunnerScriptInstalled(memory_.platform()));
  EXPECT_TRUE(memory_.files().fileExistsAtPath(kRunner));
  EXPECT_EQ(memory_.log().lines(),
            (std::vector<MemoryLog::Line>{
                {LogLevel::kDebug, "runner.sh cannot run: " + reason + " (left in place)"}}));
  // Nor does adding a script action put another runner.sh there.
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()), std::nullopt);
  // One it writes where the task refuses it is not said to be in place.
  ASSERT_TRUE(memory_.files().removeItemAtURL(Url::fileURLWithPath(kRunner)).ok());
  // The file is gone now, so a new one is written while the refusal still stands. The message has
  // to report both facts.
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()),
            "Installed the runner script at " + kRunner + ", but it cannot run: " + reason +
                "; open Quoxel Settings \u203a Setup");
}

TEST_F(RunnerInstallationTest, AddingAScriptActionInstallsAMissingRunnerOnce) {
  // The returned text is the message about what was done; no value means that nothing was changed.
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()),
            "Installed the runner script that script actions run through: " + kRunner);
  EXPECT_EQ(memory_.files().contentsAtPath(kRunner), bytesFromText(QuoxelKit::runnerScript));
  EXPECT_EQ(permissions(memory_, kRunner), 0755);
  // The new folder is open to its owner alone, while the runner's 0755 lies above the 0700 that
  // the check demands.
  EXPECT_EQ(permissions(memory_, kFolder), 0700);
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()), std::nullopt) << "already there";
  // One the check removes (permissions too low) is replaced.
  memory_.files().addFile(kRunner, bytesFromText("#!/bin/sh\n"), 0600);
  // The mode 0600 makes the check delete the file first, after which the installation finds none
  // and writes the current text.
  EXPECT_TRUE(QuoxelKit::installRunnerIfMissing(memory_.platform()));
  EXPECT_EQ(memory_.files().contentsAtPath(kRunner), bytesFromText(QuoxelKit::runnerScript));
}

TEST_F(RunnerInstallationTest, AnOlderRunnerIsOutdatedButUsableUntilInstalledAgain) {
  // This has to match the earlier text byte for byte, including the missing line break at its end.
  // Tidying it would turn it into a text the kit does not recognise and keeps as the user's own.
  const std::string older =
      "#!/bin/sh\naction=\"$1\"\nshift 1\n\"$action\" \"$@\"\necho \"$action\n$@\" "
      ">/tmp/quoxel.log";
  memory_.files().addFile(kRunner, bytesFromText(older), 0755);
  // Outdated and usable are separate answers: the check looks at whether the runner can run, not
  // at its text.
  EXPECT_TRUE(QuoxelKit::checkRunnerScriptInstalled(memory_.platform()));
  EXPECT_TRUE(QuoxelKit::runnerScriptIsOutdated(memory_.platform()));
  EXPECT_TRUE(QuoxelKit::installRunnerInProposedFolder(memory_.platform()));
  EXPECT_FALSE(QuoxelKit::runnerScriptIsOutdated(memory_.platform()));
  memory_.files().addFile(kRunner, bytesFromText(QuoxelKit::runnerScript), 0755);
  EXPECT_FALSE(QuoxelKit::runnerScriptIsOutdated(memory_.platform()));

  // Adding a script action replaces exactly the text an earlier release installed, and says so;
  // any other text (the user's own) stays.
  memory_.files().addFile(kRunner, bytesFromText(older), 0755);
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()),
            "Updated the runner script that script actions run through: " + kRunner);
  EXPECT_EQ(memory_.files().contentsAtPath(kRunner), bytesFromText(QuoxelKit::runnerScript));
  EXPECT_EQ(permissions(memory_, kRunner), 0755);
  // A single extra line break is enough to make the text count as the user's own, so it is neither
  // replaced nor reported.
  const std::string own = older + "\n";
  memory_.files().addFile(kRunner, bytesFromText(own), 0755);
  EXPECT_EQ(QuoxelKit::installRunnerIfMissing(memory_.platform()), std::nullopt);
  EXPECT_EQ(memory_.files().contentsAtPath(kRunner), bytesFromText(own));
}

TEST_F(RunnerInstallationTest, RefusesToInstallThroughALinkedScriptsFolder) {
  memory_.files().addDirectory("/elsewhere");
  // The link's target exists and the chosen folder is an accepted prefix, so nothing but the link
  // itself can cause the refusal.
  memory_.files().addSymlink(kFolder, "/elsewhere");
  EXPECT_EQ(install(memory_, kModalResponseOK, kScriptsRoot), std::vector<bool>{false});
  // Writing through the link would have put the script here, outside the scripts folder.
  EXPECT_FALSE(memory_.files().fileExistsAtPath("/elsewhere/runner.sh"));
  std::vector<MemoryLog::Line> lines = memory_.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message,
            "runner.sh is not installed: the scripts folder " + kFolder + " is a symbolic link");
}

}  // namespace
}  // namespace quoxel
