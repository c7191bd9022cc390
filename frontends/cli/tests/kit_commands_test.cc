// The kit side of the quoxel command and `menu --choose`, run as real processes in a throwaway
// home; stand-in host bundles where a request must reach a program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/temp_folder.h"
#include "base/url_components.h"
#include "frontends/cli/tests/cli_process.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// The runner.sh of earlier releases: its exit status was its echo's.
constexpr std::string_view kOlderRunnerScript =
    "#!/bin/sh\naction=\"$1\"\nshift 1\n\"$action\" \"$@\"\necho \"$action\n$@\" >/tmp/quoxel.log";

std::string plist(const std::string& identifier, const std::string& executable) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>CFBundleIdentifier</key><string>" +
         identifier + "</string><key>CFBundleExecutable</key><string>" + executable +
         "</string></dict></plist>\n";
}

// A program that writes its first argument to `out`, atomically.
std::string recorder(const fs::path& out) {
  // The rename within one folder means a waiting test finds either no file or the whole text,
  // never half of it. The path stands in single quotes in the script, so it must not contain one.
  return "#!/bin/sh\nprintf '%s' \"$1\" > '" + out.string() + ".part' && mv '" + out.string() +
         ".part' '" + out.string() + "'\n";
}

class KitCommandsTest : public ::testing::Test {
 protected:
  KitCommandsTest() {
    fs::create_directories(home() / "run");
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(home() / "run", fs::perms::owner_all);
    fs::create_directories(home() / "Work");
  }
  // Settings, data and runtime files all land below the temporary home, and the bus address names
  // a socket that is not created here, which keeps the user's desktop session out of the tests.
  std::vector<std::string> environment() const {
    return {"HOME=" + home().string(),
            "XDG_CONFIG_HOME=" + (home() / "config").string(),
            "XDG_DATA_HOME=" + (home() / "data").string(),
            "XDG_RUNTIME_DIR=" + (home() / "run").string(),
            "XDG_DATA_DIRS=" + (home() / "system").string(),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home() / "no-bus").string()};
  }
  // Started in the home folder, which is why tests can pass relative paths such as "Work/a.txt".
  ProcessResult run(const std::vector<std::string>& args) const {
    return runQuoxel(args, environment(), home().string());
  }
  fs::path scriptsRoot() const { return home() / "data/quoxel/Application Scripts"; }
  // The folder is named after the extension's bundle identifier, the same one makeHost writes into
  // the extension's Info.plist.
  fs::path runner() const { return scriptsRoot() / "org.quoxel.Quoxel.QuoxelSync/runner.sh"; }

  // A stand-in host bundle whose own program and runner record what they were given.
  fs::path makeHost(bool runnerWithProgram) const {
    fs::path host = home() / "Host.app";
    writeFile(host / "Contents/Info.plist", plist("org.quoxel.Quoxel", "Host"));
    writeFile(host / "Contents/MacOS/Host", recorder(home() / "host-started.txt"));
    fs::permissions(host / "Contents/MacOS/Host", fs::perms(0755));
    writeFile(host / "Contents/PlugIns/QuoxelSync.appex/Contents/Info.plist",
              plist("org.quoxel.Quoxel.QuoxelSync", "none"));
    const fs::path runnerApp = host / "Contents/Applications/QuoxelRunner.app";
    writeFile(runnerApp / "Contents/Info.plist",
              plist("org.quoxel.Quoxel.QuoxelRunner", "QuoxelRunner"));
    // Made in both cases, so that only the program itself is missing in the second.
    fs::create_directories(runnerApp / "Contents/MacOS");
    if (runnerWithProgram) {
      writeFile(runnerApp / "Contents/MacOS/QuoxelRunner", recorder(home() / "runner-url.txt"));
      fs::permissions(runnerApp / "Contents/MacOS/QuoxelRunner", fs::perms(0755));
    }
    return host;
  }

  const fs::path& home() const { return folder_.path(); }

  TempFolder folder_;
};

// Walks one home through the runner's states: absent, refused folders, installed, outdated,
// proposed folder, and permissions too narrow. Each step starts from what the one before left
// behind.
TEST_F(KitCommandsTest, InstallsAndChecksTheRunnerScript) {
  ProcessResult path = run({"runner", "path"});
  EXPECT_EQ(path.exitCode, 0);
  EXPECT_EQ(path.out, runner().string() + "\n");

  ProcessResult check = run({"runner", "check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, "false\n");

  struct Case {
    fs::path folder;
    int exitCode;
  };
  // This folder exists, so it is refused for being the wrong place; the second case is refused for
  // not existing.
  fs::create_directories(scriptsRoot() / "other");
  const Case refused[] = {{scriptsRoot() / "other", 1}, {home() / "missing", 1}};
  for (const Case& c : refused) {
    ProcessResult install = run({"runner", "install", "--folder", c.folder.string()});
    EXPECT_EQ(install.exitCode, c.exitCode) << c.folder << install.err;
    EXPECT_EQ(install.out, "false\n");
    // A refused install must not fall back to the proper folder either.
    EXPECT_FALSE(fs::exists(runner()));
  }

  ProcessResult install = run({"runner", "install", "--folder", scriptsRoot().string()});
  EXPECT_EQ(install.exitCode, 0) << install.err;
  EXPECT_EQ(install.out, "true\n");
  EXPECT_EQ(fs::status(runner()).permissions(), fs::perms(0755));
  EXPECT_EQ(run({"runner", "check"}).out, "true\n");

  // An older runner still runs, and says it is outdated until installed again; without a
  // terminal and without --folder, the install goes into the proposed folder.
  writeFile(runner(), std::string(kOlderRunnerScript));
  ProcessResult outdated = run({"runner", "check"});
  // Outdated still counts as usable: the status stays 0 and only the output and the message tell
  // the difference.
  EXPECT_EQ(outdated.exitCode, 0);
  EXPECT_EQ(outdated.out, "outdated\n");
  EXPECT_NE(outdated.err.find("older version"), std::string::npos) << outdated.err;
  // The whole folder goes, so the install has to create it again along with the script.
  fs::remove_all(runner().parent_path());
  ProcessResult proposed = run({"runner", "install"});
  EXPECT_EQ(proposed.exitCode, 0) << proposed.err;
  EXPECT_EQ(fs::status(runner()).permissions(), fs::perms(0755));
  EXPECT_EQ(run({"runner", "check"}).out, "true\n");

  // A runner whose permissions are too narrow is removed by the check.
  fs::permissions(runner(), fs::perms(0700));
  // Here the check changes the disk, so these two lines have to come after the checks that need a
  // runner in place.
  EXPECT_EQ(run({"runner", "check"}).exitCode, 1);
  EXPECT_FALSE(fs::exists(runner()));

  // Bad usage gives 2, apart from the 1 of a runner that is missing or refused.
  EXPECT_EQ(run({"runner"}).exitCode, 2);
  EXPECT_EQ(run({"runner", "check", "--folder", "/"}).exitCode, 2);
}

// What the script task would refuse is no runner, and the user's links stay where they are.
TEST_F(KitCommandsTest, LinksInPlaceOfTheRunnerOrItsFolderAreRefusedAndKept) {
  const fs::path folder = runner().parent_path();
  fs::create_directories(folder);
  fs::create_symlink(home() / "dotfiles/runner.sh", runner());  // dangling
  ProcessResult check = run({"runner", "check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, "false\n");
  EXPECT_NE(check.err.find(runner().string() + " is a symbolic link"), std::string::npos)
      << check.err;
  // is_symlink looks at the link itself; exists() would follow it and say false for a dangling
  // one.
  EXPECT_TRUE(fs::is_symlink(runner()));

  // A scripts folder that is a link: the runner would be written where it never runs.
  fs::remove_all(folder);
  const fs::path target = home() / "elsewhere";
  fs::create_directories(target);
  fs::create_directory_symlink(target, folder);
  ProcessResult install = run({"runner", "install", "--folder", scriptsRoot().string()});
  EXPECT_EQ(install.exitCode, 1);
  EXPECT_EQ(install.out, "false\n");
  EXPECT_NE(install.err.find(folder.string() + " is a symbolic link"), std::string::npos)
      << install.err;
  // Nothing may be written through the link into the folder it points to.
  EXPECT_FALSE(fs::exists(target / "runner.sh"));
  EXPECT_TRUE(fs::is_symlink(folder));

  // A linked Application Scripts folder runs another folder's runner.sh: refused just so.
  fs::remove(folder);
  const fs::path others = home() / "others";
  fs::create_directories(others / folder.filename());
  // This runner would run and has the right mode, so the link above it is the only reason left to
  // refuse it.
  writeFile(others / folder.filename() / "runner.sh", "#!/bin/sh\n\"$@\"\n");
  fs::permissions(others / folder.filename() / "runner.sh", fs::perms(0755));
  // The real folder must move away first, since a link cannot be created where something already
  // exists.
  fs::rename(scriptsRoot(), home() / "scripts-real");
  fs::create_directory_symlink(others, scriptsRoot());
  check = run({"runner", "check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.err.find("is a symbolic link"), std::string::npos) << check.err;
}

// A folder others may change lets them swap runner.sh between the check and the start.
TEST_F(KitCommandsTest, ARunnerFolderOthersMayChangeIsRefused) {
  // Proves the runner is accepted first, so the refusal below can come only from the changed
  // permissions.
  ASSERT_EQ(run({"runner", "install"}).exitCode, 0);
  ASSERT_EQ(run({"runner", "check"}).out, "true\n");
  fs::permissions(runner().parent_path(), fs::perms(0777));
  ProcessResult check = run({"runner", "check"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, "false\n");
  EXPECT_NE(check.err.find("the folder " + runner().parent_path().string() +
                           " can be changed by other users"),
            std::string::npos)
      << check.err;
  // Unlike a runner with too narrow a mode, this one is reported but left in place.
  EXPECT_TRUE(fs::exists(runner()));
  // And a script action does not run.
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  // The script would leave a file named "ran", whose absence at the end shows it never started.
  ASSERT_EQ(run({"actions", "add-script", "Mark", "--shell", "/bin/sh", "--script",
                 "touch '" + (home() / "ran").string() + "'"})
                .exitCode,
            0);
  writeFile(home() / "Work/a.txt", "");
  EXPECT_EQ(run({"menu", "--select", "Work/a.txt", "--choose", "0"}).exitCode, 1);
  EXPECT_FALSE(fs::exists(home() / "ran"));
}

// Written, but refused by the script task: neither the first script action nor the install
// command says it is in place.
TEST_F(KitCommandsTest, InstallingIntoAFolderOthersMayChangeSaysTheRunnerCannotRun) {
  // Adding the action succeeds even though the runner cannot run, because the action itself was
  // stored. Installing the runner is the whole job of the other command, so there the same state
  // is a failure.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"actions", "add-script", "T", "--shell", "/bin/sh", "--script", "true"},
       0,
       "quoxel: Installed the runner script at " + runner().string() + ", but it cannot run: "},
      {{"runner", "install"}, 1, "quoxel: warning: runner.sh is installed, but it cannot run: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    // Both cases need a home without a runner, or the second would find the one the first
    // installed.
    fs::remove_all(home() / "data");
    fs::create_directories(home() / "data");
    // Set explicitly because the umask would take the write bits from a newly created folder. It
    // lies above the runner's own folder, so this also shows that parent folders are checked.
    fs::permissions(home() / "data", fs::perms(0777));
    ProcessResult result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.says + "the folder " + (home() / "data").string() +
                              " can be changed by other users"),
              std::string::npos)
        << result.err;
    // Only the install command answers true or false on its output.
    if (c.args[0] == "runner") {
      EXPECT_EQ(result.out, "false\n");
    }
    EXPECT_TRUE(fs::exists(runner()));
  }
}

TEST_F(KitCommandsTest, AnswersTheBlacklistLineByLine) {
  ProcessResult result = run(
      {"blacklist", "/Applications/Calculator.app", "/Applications/Safari.app", "Time Machine"});
  EXPECT_EQ(result.exitCode, 0);
  // One answer per argument in the order given, here yes, no, yes; a bare name is accepted as well
  // as a path.
  EXPECT_EQ(result.out, "true\nfalse\ntrue\n");
  EXPECT_EQ(run({"blacklist"}).exitCode, 2);
}

// Whether the extension is enabled depends on the machine, so either answer passes as long as the
// exit status agrees with it.
TEST_F(KitCommandsTest, ReportsTheExtensionStatus) {
  ProcessResult result = run({"extension", "status"});
  ASSERT_NE(result.out.rfind("enabled: "), std::string::npos) << result.out;
  // The verdict must be the last line; other text may come before it.
  const bool enabled = result.out.ends_with("enabled: true\n");
  EXPECT_TRUE(enabled || result.out.ends_with("enabled: false\n")) << result.out;
  EXPECT_EQ(result.exitCode, enabled ? 0 : 1);
  EXPECT_EQ(run({"extension", "bogus"}).exitCode, 2);
}

// Telling where to enable the extension is the job done; only without any file manager it fails.
TEST_F(KitCommandsTest, ExtensionPreferencesTellsWhereAndSucceeds) {
  const fs::path programs = home() / "programs";
  // An empty script is enough, as long as it is executable and named nemo.
  writeFile(programs / "nemo", "#!/bin/sh\n");
  fs::permissions(programs / "nemo", fs::perms::owner_all);
  fs::create_directories(home() / "none");
  struct Case {
    std::string path;
    int exitCode;
    const char* says;
  };
  for (const Case& c : {Case{programs.string(), 0, "Edit > Plugins"},
                        Case{(home() / "none").string(), 1, "No supported file manager"}}) {
    // The local variable hides the method of the same name, hence this->.
    std::vector<std::string> environment = this->environment();
    // The path holds a single folder, so a file manager installed on the machine is not found
    // through it.
    environment.push_back("PATH=" + c.path);
    ProcessResult result = runQuoxel({"extension", "preferences"}, environment, home().string());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // Both streams are searched together, so the test does not fix which one carries the message.
    EXPECT_NE((result.out + result.err).find(c.says), std::string::npos)
        << result.out << result.err;
  }
}

TEST_F(KitCommandsTest, AddFolderAndOpenHostReachTheirPrograms) {
  const fs::path host = makeHost(/*runnerWithProgram=*/true);
  // The folder is given relative and never created; the request must still carry its absolute
  // path.
  ProcessResult added = run({"--bundle", host.string(), "add-folder", "My Work"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // The program may still be writing when the command has returned, so the file is waited for.
  std::optional<std::string> request = awaitFile(home() / "runner-url.txt");
  ASSERT_TRUE(request);
  std::optional<Url> url = Url::parse(*request);
  ASSERT_TRUE(url) << *request;
  EXPECT_EQ(url->host(), "addFolder");
  std::vector<QueryItem> items = decodeQuery(url->query().value_or(""));
  ASSERT_EQ(items.size(), 2u);
  // Compared after decoding, so the space in the name has to survive the trip through the URL.
  EXPECT_EQ(items[0], (QueryItem{"folder", (home() / "My Work").string()}));
  EXPECT_EQ(items[1].name, "proof");  // the extension's, last

  ProcessResult opened = run({"--bundle", host.string(), "open-host"});
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_TRUE(awaitFile(home() / "host-started.txt"));
}

TEST_F(KitCommandsTest, ChooseRunsAScriptActionThroughTheInstalledRunner) {
  ASSERT_EQ(run({"runner", "install", "--folder", scriptsRoot().string()}).exitCode, 0);
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  const fs::path marker = home() / "marker.txt";
  // The script writes its first argument without a newline, so the marker must equal the path
  // exactly, space included.
  ASSERT_EQ(run({"actions", "add-script", "Mark", "--shell", "/bin/sh", "--script",
                 "printf '%s' \"$1\" > '" + marker.string() + "'"})
                .exitCode,
            0);
  writeFile(home() / "Work/a b.txt", "");
  ProcessResult chosen = run({"--verbose", "menu", "--select", "Work/a b.txt", "--choose", "0"});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_EQ(readFile(marker), (home() / "Work/a b.txt").string());
  // The copy is named after the action and lies in the private runtime folder.
  EXPECT_NE(chosen.err.find("debug: script copied to " + (home() / "run/quoxel/Mark.sh").string()),
            std::string::npos)
      << chosen.err;
  EXPECT_TRUE(chosen.err.ends_with("debug: complete\n")) << chosen.err;

  // 7 is a well-formed index with no item behind it, a failed command; "0/x" is no index at all, a
  // usage error.
  EXPECT_EQ(run({"menu", "--select", "Work/a b.txt", "--choose", "7"}).exitCode, 1);
  EXPECT_EQ(run({"menu", "--select", "Work/a b.txt", "--choose", "0/x"}).exitCode, 2);

  // A script that cannot run is a failed command, for scripts and tests to see.
  ProcessResult path = run({"runner", "path"});
  ASSERT_EQ(path.exitCode, 0);
  // Takes the path from the command's own output, minus the newline at its end.
  fs::remove(path.out.substr(0, path.out.size() - 1));
  ProcessResult failed = run({"menu", "--select", "Work/a b.txt", "--choose", "0"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("quoxel: the chosen command failed: "), std::string::npos)
      << failed.err;
}

// The listing shows what --choose takes for each item (its key counts from 1, --choose from 0).
TEST_F(KitCommandsTest, ChooseRunsTheItemTheListingShowsWithThatIndex) {
  ASSERT_EQ(run({"runner", "install", "--folder", scriptsRoot().string()}).exitCode, 0);
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  // Each action writes its own name. Choosing the second tells the indexes apart, since an index
  // too low by one would write "First".
  for (const char* name : {"First", "Second"}) {
    ASSERT_EQ(run({"actions", "add-script", name, "--shell", "/bin/sh", "--script",
                   std::string("echo ") + name + " > '" + (home() / "chosen").string() + "'"})
                  .exitCode,
              0);
  }
  // Checks the flat menu and then the one collapsed into a submenu, where the index has two parts.
  for (const char* collapsed : {"false", "true"}) {
    SCOPED_TRACE(collapsed);
    ASSERT_EQ(run({"defaults", "write", "collapseContextMenu", "--bool", collapsed}).exitCode, 0);
    ProcessResult listed = run({"menu", "--select", "Work"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // "[I] Second  (openScript, key 2, …)" or, in the submenu, "[I/J] Second  (…)".
    const std::size_t title = listed.out.find("] Second  (openScript");
    ASSERT_NE(title, std::string::npos) << listed.out;
    const std::size_t open = listed.out.rfind('[', title);
    ASSERT_NE(open, std::string::npos) << listed.out;
    // title is the position of the closing bracket and open that of the one before it, so "[0/1]
    // Second" gives "0/1".
    const std::string index = listed.out.substr(open + 1, title - open - 1);
    // Otherwise the second round could pass on the file left by the first.
    fs::remove(home() / "chosen");
    ProcessResult chosen = run({"menu", "--select", "Work", "--choose", index});
    EXPECT_EQ(chosen.exitCode, 0) << index << "\n" << chosen.err;
    EXPECT_EQ(readFile(home() / "chosen"), "Second\n") << listed.out;
  }
}

TEST_F(KitCommandsTest, ChooseFailsWhenTheRunnerRefusesOrFails) {
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  const fs::path gone = home() / "gone-app";
  // The application has to exist while it is added and is removed afterwards, so opening it fails
  // only when the item is chosen.
  writeFile(gone, "#!/bin/sh\n");
  fs::permissions(gone, fs::perms(0755));
  ASSERT_EQ(run({"actions", "add-app", gone.string()}).exitCode, 0);
  fs::remove(gone);
  // A stand-in runner that turns every request down, as the runner does a bad one.
  const fs::path host = makeHost(/*runnerWithProgram=*/true);
  writeFile(host / "Contents/Applications/QuoxelRunner.app/Contents/MacOS/QuoxelRunner",
            "#!/bin/sh\necho 'turned down' >&2\nexit 2\n");
  const struct {
    std::vector<std::string> bundle;
    const char* says;
  } cases[] = {
      {{}, "could not open the items with"},
      {{"--bundle", host.string()}, "turned down"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.bundle;
    args.insert(args.end(), {"menu", "--select", "Work", "--choose", "0"});
    ProcessResult chosen = run(args);
    EXPECT_EQ(chosen.exitCode, 1) << chosen.err;
    const std::size_t runnerSays = chosen.err.find(c.says);
    EXPECT_NE(runnerSays, std::string::npos) << chosen.err;
    // Searching from the first message proves the order, cause before summary. Had the first not
    // been found, this search would start at npos and fail too.
    EXPECT_NE(chosen.err.find("quoxel: the chosen command failed: ", runnerSays), std::string::npos)
        << chosen.err;
  }
}

TEST_F(KitCommandsTest, TenThousandSelectedItemsOpenWithTheApplication) {
  // Far beyond what one argument holds: the request travels in a private file.
  const fs::path app = home() / "count-arguments";
  // The braces matter: $10000 would be read as $1 followed by "0000". The last step is a rename,
  // so the waiting test never sees a partial file.
  writeFile(app, "#!/bin/sh\nprintf '%s %s %s' \"$#\" \"$1\" \"${10000}\" > '" +
                     (home() / "opened.part").string() + "'\nmv '" +
                     (home() / "opened.part").string() + "' '" + (home() / "opened").string() +
                     "'\n");
  fs::permissions(app, fs::perms(0755));
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  ASSERT_EQ(run({"actions", "add-app", app.string()}).exitCode, 0);
  std::vector<std::string> args = {"menu"};
  // The items are never created; the application is handed their paths all the same.
  for (int i = 0; i < 10000; ++i) {
    args.push_back("--select");
    args.push_back("Work/selected item " + std::to_string(i));
  }
  args.push_back("--choose");
  args.push_back("0");
  ProcessResult chosen = run(args);
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  std::optional<std::string> opened = awaitFile(home() / "opened");
  ASSERT_TRUE(opened);
  const std::string work = (home() / "Work").string();
  // The count, the first and the last path: argument 10000 is item 9999 because the items count
  // from 0. All of them must arrive in one start and in order.
  EXPECT_EQ(*opened, "10000 " + work + "/selected item 0 " + work + "/selected item 9999");
  // Read once, then gone.
  EXPECT_TRUE(fs::is_empty(home() / "run/quoxel"));
}

// The runner app here has a folder for its program but no program in it, so the launch itself
// fails.
TEST_F(KitCommandsTest, AFailedRunnerLaunchPrintsTheAlertBeforeTheErrorLine) {
  const fs::path host = makeHost(/*runnerWithProgram=*/false);
  const fs::path extension = host / "Contents/PlugIns/QuoxelSync.appex";
  ASSERT_EQ(run({"folders", "add", (home() / "Work").string()}).exitCode, 0);
  ASSERT_EQ(run({"actions", "add-app", "/usr/bin/true"}).exitCode, 0);
  // Given the extension's path rather than the host's, the command must still find the runner app
  // of the host around it.
  ProcessResult chosen = run(
      {"--verbose", "--bundle", extension.string(), "menu", "--select", "Work", "--choose", "0"});
  EXPECT_EQ(chosen.exitCode, 1) << chosen.err;
  const std::size_t alert = chosen.err.find("alert: ");
  const std::size_t error = chosen.err.find("error: Failed to open runner: ");
  ASSERT_NE(alert, std::string::npos) << chosen.err;
  ASSERT_NE(error, std::string::npos) << chosen.err;
  // With the line below, this fixes the order on the error stream: the alert, the logged error,
  // then the summary.
  EXPECT_LT(alert, error);
  // Searched from the alert on, so the title and button belong to it and not to earlier output.
  EXPECT_NE(chosen.err.find("  Error\n  [Okay]", alert), std::string::npos) << chosen.err;
  EXPECT_NE(chosen.err.find("quoxel: the chosen command failed: ", error), std::string::npos)
      << chosen.err;
}

}  // namespace
}  // namespace quoxel
