/*
 * Starts real programs through a Linux workspace and checks both what the workspace reports and
 * what the programs received. Each started program is a small shell script written into the test's
 * own folder. Two results come back by separate ways: the completion callback fills an `Outcome`,
 * and the script leaves a file that the test polls, since a reported start says nothing about how
 * far the script has got. Opening a URL by its scheme takes another path: this same executable
 * runs again as a child with its own environment, and its exit status is the answer.
 */
#include "platform/linux/linux_workspace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// GLib reads the XDG folders once per process, so openURL is tested in a fresh process: this
// test program started with QUOXEL_OPEN_URL_PROBE=<url> opens that URL before any test runs and
// exits with 0 when openURL returned true, 1 when false.
[[maybe_unused]] const bool kOpenURLProbe = [] {
  const char* url = getenv("QUOXEL_OPEN_URL_PROBE");
  if (url == nullptr) return false;
  std::optional<Url> parsed = Url::parse(url);
  // `_exit` ends the process before `main`, so no test runs in the child and no static destructors
  // or exit handlers do either. A URL that does not parse also ends with 1, just like a failed
  // open.
  _exit(parsed && makeLinuxWorkspace()->openURL(*parsed) ? 0 : 1);
}();

// A file that is missing or cannot be opened reads as "", because the iterator of a failed stream
// is at its end at once. Pollers can therefore call this before the file exists.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The content of `path` once a started program has written it completely (its last line is
// "end"); "" when that does not happen within a generous time.
std::string awaitRecord(const std::string& path) {
  // 400 rounds of 25 ms give about 10 seconds.
  for (int i = 0; i < 400; ++i) {
    std::string text = readText(path);
    // The shell creates the file before `printf` fills it, so existence alone proves nothing. The
    // size check comes first because `size() - 4` would wrap around for a shorter text and make
    // `compare` throw.
    if (text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return "";
}

// `calls` is counted so that a completion that never comes, or comes twice, shows up as something
// other than 1.
struct Outcome {
  int calls = 0;
  std::shared_ptr<RunningApplication> application;
  std::optional<std::string> error;
};

class LinuxWorkspaceTest : public testing::Test {
 protected:
  LinuxWorkspaceTest() : workspace_(makeLinuxWorkspace()), record_(folder_.path() + "/record") {}

  // A stand-in program that writes its arguments (argv[0] first), then "end", to record_.
  std::string standIn(const std::string& path, const std::string& before = "") {
    // `printf` repeats its format for each argument, giving one line per argument: a start with
    // two URLs records four lines, namely the program path, both URLs and "end". `before` is shell
    // text run ahead of that and must end in a newline of its own. The record path stands in
    // single quotes, so it must not contain one.
    writeFile(path,
              "#!/bin/sh\n" + before + "printf '%s\\n' \"$0\" \"$@\" end > '" + record_ + "'\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  Outcome openURLs(const std::string& application, const std::vector<Url>& urls) {
    Outcome outcome;
    // The callback writes to the local `outcome` by reference, so it has to run before this
    // function returns; the wait below is there for that.
    workspace_->openURLs(
        urls, Url::fileURLWithPath(application),
        [&](std::shared_ptr<RunningApplication> app, std::optional<std::string> error) {
          ++outcome.calls;
          outcome.application = std::move(app);
          outcome.error = std::move(error);
        });
    workspace_->waitForPendingCompletions();
    return outcome;
  }

  // Keep this above `record_`: members are initialised in the order of declaration, and `record_`
  // is built from this folder's path.
  DefaultsTestFolder folder_;
  std::unique_ptr<Workspace> workspace_;
  const std::string record_;
};

TEST_F(LinuxWorkspaceTest, StartsEachKindOfApplicationWithTheURLs) {
  const std::string base = folder_.path();
  const std::vector<Url> urls = {*Url::parse("quoxelrunner://runApp?path=/A%20b.app&item=/x"),
                                 *Url::parse("quoxelrunner://addFolder?folder=/with%20space")};
  const struct {
    std::string name;
    // A function rather than a ready path, so that each application is created only when its case
    // runs.
    std::function<std::string()> make;  // returns the application's path
    std::string program;                // what must have run
  } cases[] = {
      {"an executable file", [&] { return standIn(base + "/tool"); }, base + "/tool"},
      {"a bundle naming its program",
       [&] {
         // With two programs in the folder, only the name in Info.plist can pick the right one. If
         // Decoy ran, its own path would be the first line of the record.
         standIn(base + "/Named.app/Contents/MacOS/Decoy");
         standIn(base + "/Named.app/Contents/MacOS/Runner");
         writeFile(base + "/Named.app/Contents/Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleExecutable</key><string>Runner</string></dict></plist>\n");
         return base + "/Named.app";
       },
       base + "/Named.app/Contents/MacOS/Runner"},
      {"a bundle with one program",
       [&] {
         standIn(base + "/Plain.app/Contents/MacOS/prog");
         return base + "/Plain.app";
       },
       base + "/Plain.app/Contents/MacOS/prog"},
      {"an AppDir",
       [&] {
         standIn(base + "/Tool.AppDir/AppRun");
         return base + "/Tool.AppDir";
       },
       base + "/Tool.AppDir/AppRun"},
      {"a desktop entry",
       [&] {
         standIn(base + "/entry-program");
         writeFile(base + "/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=" +
                                               base + "/entry-program %U\n");
         return base + "/tool.desktop";
       },
       base + "/entry-program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one record file. A complete record left by the case before would satisfy
    // `awaitRecord` at once.
    fs::remove(record_);
    Outcome outcome = openURLs(c.make(), urls);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error, std::nullopt);
    // Fatal, unlike the checks above, because the next line dereferences the pointer.
    ASSERT_NE(outcome.application, nullptr);
    EXPECT_GT(outcome.application->processIdentifier(), 0);
    EXPECT_EQ(awaitRecord(record_), c.program + "\n" + urls[0].absoluteString() + "\n" +
                                        urls[1].absoluteString() + "\nend\n");
  }
}

TEST_F(LinuxWorkspaceTest, ProgramsGetLocalPathsAndDesktopEntriesWhatTheirExecLineAsks) {
  const std::string base = folder_.path();
  // Names with a space, a percent sign, a hash, non-ASCII letters and a newline, which differ
  // between a path and its file URL. A program given the still escaped form, such as "a%20b.txt",
  // would fail the comparison.
  const std::vector<std::string> paths = {base + "/My Work/a b.txt", base + "/100% #1.txt",
                                          base + "/caf\u00e9 \u00fcber.txt", base + "/two\nlines"};
  std::vector<Url> urls;
  for (const std::string& path : paths) urls.push_back(Url::fileURLWithPath(path));
  // Not a local file, so it has no path to turn into and must arrive as the URL it is, with `%20`
  // kept.
  urls.push_back(*Url::parse("https://example.com/a%20b"));
  // Arguments separated by NUL, so that a newline inside one shows.
  const std::string recorder = base + "/recorder";
  // The script writes to a ".part" file and renames it at the end, so `record_` appears only once
  // it is complete.
  writeFile(recorder, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record_ + ".part'\n" +
                          "echo end >> '" + record_ + ".part'\nmv '" + record_ + ".part' '" +
                          record_ + "'\n");
  fs::permissions(recorder, fs::perms::owner_all);
  // Builds what the recorder writes: "a" and "b" become a, NUL, b, NUL, then "end" and a newline.
  auto joined = [](const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + '\0';
    return text + "end\n";
  };
  std::vector<std::string> asPaths = paths;
  asPaths.push_back("https://example.com/a%20b");

  const struct {
    std::string name;
    std::string application;
    std::vector<Url> urls;
    std::string expected;
  } cases[] = {
      {"a program", recorder, urls, joined(asPaths)},
      {"an entry asking for paths",
       [&] {
         // This lambda is called on the spot, so the entry is written while the table is being
         // built, before the first case runs.
         writeFile(base + "/paths.desktop",
                   "[Desktop Entry]\nType=Application\nName=P\nExec=" + recorder + " %F\n");
         return base + "/paths.desktop";
       }(),
       std::vector<Url>(urls.begin(), urls.begin() + 4), joined(paths)},
      // GIO hands a local file to a local program as its path even for %U.
      {"an entry asking for URIs",
       [&] {
         writeFile(base + "/uris.desktop",
                   "[Desktop Entry]\nType=Application\nName=U\nExec=" + recorder + " %U\n");
         return base + "/uris.desktop";
       }(),
       urls, joined(asPaths)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(record_);
    Outcome outcome = openURLs(c.application, c.urls);
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(awaitRecord(record_), c.expected);
  }
}

TEST_F(LinuxWorkspaceTest, SaysWhatFailedInsteadOfReportingSuccess) {
  const std::string base = folder_.path();
  const struct {
    std::string name;
    std::function<std::string()> make;
    std::string description;
  } cases[] = {
      {"nothing there", [&] { return base + "/Missing.app"; },
       "cannot start " + base + "/Missing.app: No such file or directory"},
      {"a bundle without a program",
       [&] {
         fs::create_directories(base + "/Empty.app/Contents/MacOS");
         return base + "/Empty.app";
       },
       "cannot start " + base + "/Empty.app: no executable in Contents/MacOS"},
      {"a folder that is no application",
       [&] {
         fs::create_directories(base + "/folder");
         return base + "/folder";
       },
       "cannot start " + base + "/folder: not an application (no AppRun)"},
      {"a file that is not executable",
       [&] {
         writeFile(base + "/notes.txt", "text");
         return base + "/notes.txt";
       },
       "cannot start " + base + "/notes.txt: Permission denied"},
      {"a program that cannot be executed",
       [&] {
         // Executable but without a "#!" line, so the kernel refuses it with ENOEXEC. A shell
         // would fall back to interpreting such a file itself; here the failed exec has to come
         // back as the error.
         writeFile(base + "/noshebang", "echo hi\n");
         fs::permissions(base + "/noshebang", fs::perms::owner_all);
         return base + "/noshebang";
       },
       "cannot run " + base + "/noshebang: Exec format error"},
      {"a desktop entry whose program is missing",
       [&] {
         writeFile(base + "/gone.desktop",
                   "[Desktop Entry]\nType=Application\nName=Gone\nExec=" + base + "/gone %U\n");
         return base + "/gone.desktop";
       },
       "cannot start " + base + "/gone.desktop: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = openURLs(c.make(), {Url::fileURLWithPath("/x")});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.application, nullptr);
    ASSERT_TRUE(outcome.error.has_value());
    // `rfind` with position 0 can match only at the very start, so this is a prefix test. The
    // desktop entry case relies on it, as its expected text stops after the colon and leaves the
    // reason open.
    EXPECT_EQ(outcome.error->rfind(c.description, 0), 0u) << *outcome.error;
  }
}

// A running instance, even of the same program, does not stop a start: an application that
// keeps one instance hands the second start to the first itself (over its D-Bus name).
TEST_F(LinuxWorkspaceTest, StartsTheApplicationWhileAnInstanceRuns) {
  const std::string app = folder_.path() + "/Long.app";
  const std::string starts = folder_.path() + "/starts";
  // `>>` adds one line per start, so the file counts the starts. The sleep keeps the first
  // instance alive while the second one is opened.
  writeFile(app + "/Contents/MacOS/Long",
            "#!/bin/sh\necho started >> '" + starts + "'\nsleep 60\n");
  fs::permissions(app + "/Contents/MacOS/Long", fs::perms::owner_all);

  auto open = [&] {
    Outcome outcome;
    workspace_->openApplicationAtURL(
        Url::fileURLWithPath(app),
        [&](std::shared_ptr<RunningApplication> application, std::optional<std::string> error) {
          outcome.application = std::move(application);
          outcome.error = std::move(error);
        });
    workspace_->waitForPendingCompletions();
    return outcome;
  };
  // Returns a fresh read even when the time runs out, so a failed expectation prints what the file
  // really held.
  auto awaitStarts = [&](const std::string& expected) {
    for (int i = 0; i < 400 && readText(starts) != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return readText(starts);
  };
  Outcome first = open();
  ASSERT_NE(first.application, nullptr) << first.error.value_or("");
  const int pid = first.application->processIdentifier();
  // Waiting here makes sure the first script is running before the second start is asked for.
  EXPECT_EQ(awaitStarts("started\n"), "started\n");
  Outcome again = open();
  ASSERT_NE(again.application, nullptr) << again.error.value_or("");
  const int second = again.application->processIdentifier();
  EXPECT_NE(second, pid);
  EXPECT_EQ(awaitStarts("started\nstarted\n"), "started\nstarted\n");
  // Each program has a session (and process group) of its own.
  EXPECT_EQ(getsid(pid), pid);
  EXPECT_EQ(getsid(second), second);
  // A negative pid signals the whole process group, so the `sleep` started by the shell ends
  // together with it. This works because each program leads a group numbered like its own pid, as
  // checked above.
  kill(-pid, SIGKILL);
  kill(-second, SIGKILL);
}

// Runs the probe at the top of this file with the XDG folders of `home`.
bool openURLWithHome(const std::string& home, const std::string& url) {
  // `env -i` drops the inherited environment, and the "none" folders keep handlers installed on
  // the machine out of the lookup. The pid is filled in here, in the test process;
  // "/proc/self/exe" would name whichever program resolves it, which is `env`. Both arguments
  // stand in single quotes, so characters such as `&` and `?` reach the probe unchanged, but a
  // single quote would break the command.
  return runCommand("env -i PATH=/usr/bin:/bin HOME='" + home + "' XDG_DATA_HOME='" + home +
                    "/data' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_DIRS='" + home +
                    "/none' XDG_CONFIG_DIRS='" + home + "/none' QUOXEL_OPEN_URL_PROBE='" + url +
                    "' /proc/" + std::to_string(getpid()) + "/exe");
}

TEST_F(LinuxWorkspaceTest, OpensAURLWithTheHandlerOfItsScheme) {
  const std::string home = folder_.path();
  const std::string url = "quoxelrunner://addFolder?folder=/a%20b";
  // No handler registered at all.
  EXPECT_FALSE(openURLWithHome(home, url));

  writeFile(home + "/data/applications/quoxelrunner-test.desktop",
            "[Desktop Entry]\nType=Application\nName=Runner\nNoDisplay=true\nExec=" +
                standIn(home + "/handler") + " %u\nMimeType=x-scheme-handler/quoxelrunner;\n");
  // Makes the entry above the default for the scheme. `home` supplies both the data and the config
  // folder, so the lookup depends on these two files.
  writeFile(home + "/config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/quoxelrunner=quoxelrunner-test.desktop\n");
  EXPECT_TRUE(openURLWithHome(home, url));
  EXPECT_EQ(awaitRecord(record_), home + "/handler\n" + url + "\nend\n");

  // A handler whose program is gone: GIO would report a launch; we must not.
  fs::remove(home + "/handler");
  // The entry and the default are still in place, so the scheme still has a handler; only the
  // missing program can turn the answer to false.
  EXPECT_FALSE(openURLWithHome(home, url));
}

}  // namespace
}  // namespace quoxel
