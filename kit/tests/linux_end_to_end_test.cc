// The commands and the kit over the real Linux platform: real settings file, real processes, a
// stand-in host bundle and runner, all in a throwaway home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/url_components.h"
#include "commands/menu_commands.h"
#include "extension/quoxel_sync.h"
#include "kit/quoxel_kit.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_platform.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_log.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders, replaces earlier content and then sets the mode explicitly, so
// the result does not depend on the umask. The stream is a temporary that closes at the end of its
// statement, so the text is written out before the mode changes.
void writeText(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, perms);
}

// No value means the file could not be opened; an existing empty file gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for a file another process writes (renamed into place when complete).
std::optional<std::string> awaitFile(const fs::path& path) {
  // The steady clock keeps a change of the wall clock from stretching or cutting the 20 seconds.
  // The first content that can be read counts as final, so a writer that fills the file in place
  // would break callers; recorder() renames for this reason.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<std::string> text = readText(path)) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// An empty executable leaves the CFBundleExecutable key out. Both values go in without XML
// escaping, so pass plain text without & or <.
std::string infoPlist(const std::string& identifier, const std::string& executable = "") {
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>CFBundleIdentifier</key><string>" +
      identifier + "</string>";
  if (!executable.empty())
    plist += "<key>CFBundleExecutable</key><string>" + executable + "</string>";
  return plist + "</dict></plist>\n";
}

// A program that writes its first argument to `out`, atomically.
std::string recorder(const fs::path& out) {
  // mv runs only if printf succeeded, so a partly written .part file does not take the final name.
  // The '%s' format keeps percent escapes in a URL from being read as printf directives. The path
  // stands in single quotes and must not contain one itself.
  return "#!/bin/sh\nprintf '%s' \"$1\" > '" + out.string() + ".part' && mv '" + out.string() +
         ".part' '" + out.string() + "'\n";
}

// One home for the whole process: GIO reads the XDG folders once.
const fs::path& processHome() {
  // Runs once, on the first call, and sets the environment before handing out the path, so a
  // platform must not be created before that call. Removing the display variables and naming a bus
  // socket that is not created here keep the tests away from the desktop session they are started
  // from.
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "quoxel-kit-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs the string's own
    // writable buffer. Without a home no test could go on, hence the abort.
    if (!::mkdtemp(pattern.data())) std::abort();
    fs::path path = pattern;
    fs::create_directories(path / "run");
    fs::permissions(path / "run", fs::perms::owner_all);
    fs::create_directories(path / "system");
    ::setenv("HOME", path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (path / "run").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (path / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (path / "system").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (path / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    return path;
  }();
  return home;
}

// The process home goes once every test of the process has run.
class ProcessHomeRemoval : public ::testing::Environment {
 public:
  void TearDown() override {
    // The overload with an error code keeps a failed removal from throwing after the tests have
    // finished.
    std::error_code ignored;
    fs::remove_all(processHome(), ignored);
  }
};

// The initialiser registers the environment before main runs. googletest takes ownership of the
// object, so it must not be deleted here; the variable exists just to trigger the call.
[[maybe_unused]] ::testing::Environment* const processHomeRemoval =
    ::testing::AddGlobalTestEnvironment(new ProcessHomeRemoval);

// The scheme handler every test in this process shares; it records to handler-url.txt.
const fs::path& schemeHandlerRecord() {
  // The pieces have to agree by name: mimeapps.list maps the quoxelrunner scheme to
  // quoxelrunner-test.desktop, and that entry's Exec line hands the URL, as %u, to bin/handler.
  // Rename one and the others must follow.
  static const fs::path record = [] {
    const fs::path& home = processHome();
    writeText(home / "bin/handler", recorder(home / "handler-url.txt"), fs::perms(0755));
    writeText(home / "data/applications/quoxelrunner-test.desktop",
              "[Desktop Entry]\nType=Application\nName=Runner stand-in\nExec=" +
                  (home / "bin/handler").string() +
                  " %u\nMimeType=x-scheme-handler/quoxelrunner;\nNoDisplay=true\n");
    writeText(home / "config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/quoxelrunner=quoxelrunner-test.desktop\n");
    return home / "handler-url.txt";
  }();
  return record;
}

// Gives each test a folder of its own, named after the test, while the settings, the run folder
// and the scheme handler are shared by the whole process. What one test leaves in the shared
// places is therefore visible to the next. Starting the extension is left to the tests, which may
// first add a runner bundle or choose a panel folder.
class LinuxEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because it also prepares the process environment, which has to be in place
    // before startExtension() creates the platform.
    schemeHandlerRecord();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = processHome() / info->name();
    host_ = root_ / "Host.app";
    extension_ = host_ / "Contents/PlugIns/QuoxelSync.appex";
    writeText(extension_ / "Contents/Info.plist", infoPlist("org.quoxel.Quoxel.QuoxelSync"));
    fs::create_directories(root_ / "w");
  }

  // The extension, running as the stand-in extension bundle, logging to memory.
  void startExtension(const std::string& panelFolder = "") {
    LinuxPlatformOptions options;
    options.bundlePath = extension_.string();
    options.alerts = &alerts_;
    options.panelFolder = panelFolder;
    linux_ = LinuxPlatform::create(options);
    // The services remain those of linux_, with the log alone replaced, so linux_ has to live as
    // long as platform_.
    platform_ = std::make_unique<Platform>(withServices(linux_->platform(), {.log = &log_}));
    sync_ = std::make_unique<QuoxelSync>(*platform_);
    // The launch finds no session bus, and says so once, from the subscription's thread.
    for (int wait = 0; wait < 1000 && log_.lines().empty(); ++wait) {
      // At most 1000 waits of 10 ms, so about 10 seconds before the check below fails.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The startup line is counted and then dropped, so tests can compare log_.lines() with exactly
    // the messages their own steps cause.
    ASSERT_EQ(log_.lines().size(), 1u);
    log_.clear();
  }
  void TearDown() override {
    // A test that did not get as far as creating the platform has nothing to settle. Otherwise
    // pending work is finished first, while the extension it may report to still exists.
    if (platform_) settle();
    sync_.reset();
  }

  void storeActions(const std::vector<ActionModel>& actions) {
    // Needs startExtension() first, as it writes through platform_. The stored list is replaced as
    // a whole; the tests store a single action, which is why they ask for menu item 0.
    std::unique_ptr<DefaultsSuite> suite = platform_->defaults.initWithSuiteName(kSharedSuiteName);
    ASSERT_TRUE(suite);
    ASSERT_TRUE(
        suite->setObject("actions", PlistValue(bytesFromText(encodeActionList(actions)))).ok());
  }
  void select(const std::vector<fs::path>& items) {
    std::vector<Url> urls;
    for (const fs::path& item : items) urls.push_back(Url::fileURLWithPath(item.string()));
    // The shown folder is root_/w whatever is selected. Items need not exist and may lie
    // elsewhere, as root_/outside does in the script test. An empty list stands for no selection.
    sync_->finder().setDirectoryURLs({Url::fileURLWithPath((root_ / "w").string())});
    context_ = MenuContext{std::move(urls), std::nullopt, {}};
  }
  void settle() {
    // Waits for both workspace opens and user script tasks. A program started by an open may still
    // be running afterwards, so tests that read its output continue with awaitFile().
    platform_->workspace.waitForPendingCompletions();
    platform_->userTasks.waitForPendingCompletions();
  }
  void addRunner(const std::string& program) {
    // With an empty program the Info.plist still names an executable, but the file is missing: the
    // bundle is found and cannot be started. The MacOS folder is made in either case.
    const fs::path runner = host_ / "Contents/Applications/QuoxelRunner.app";
    writeText(runner / "Contents/Info.plist",
              infoPlist("org.quoxel.Quoxel.QuoxelRunner", "QuoxelRunner"));
    if (!program.empty())
      writeText(runner / "Contents/MacOS/QuoxelRunner", program, fs::perms(0755));
    fs::create_directories(runner / "Contents/MacOS");
  }
  void openApplicationAction() {
    // Call startExtension() and select() first, since both the stored settings and context_ are
    // used. The space in the path is deliberate test data: expectedItems() wants it back
    // unchanged.
    const ActionModel viewer("/Applications/My Viewer.app");
    storeActions({viewer});
    openApplication(*sync_, sync_->actionMenuItem(0, viewer), context_);
  }

  // Paths whose request must decode back exactly.
  std::vector<fs::path> awkwardItems() const {
    // The names hold characters with a meaning in URLs. In "100% & more=x+y", an unescaped & would
    // cut the item in two, and a + read as form data would come back as a space.
    return {root_ / "w/a b.txt", root_ / "w/\u00dcber caf\u00e9", root_ / "w/100% & more=x+y",
            root_ / "w/#hash?query"};
  }
  // The request's items, the extension's proof last.
  std::vector<QueryItem> expectedItems(const std::vector<fs::path>& items) const {
    std::vector<QueryItem> expected = {{"path", "/Applications/My Viewer.app"},
                                       {"hidesOthers", "false"}};
    // One pair per item, in the order of selection. Two items give 2 + 2 + 1 = 5 entries, the last
    // being the proof.
    for (const fs::path& item : items) expected.push_back({"item", item.string()});
    expected.push_back({"proof", ""});
    return expected;
  }
  static std::vector<QueryItem> withProofBlanked(std::vector<QueryItem> items) {
    // The proof's value is not known to the test, so only its presence and last place are
    // compared. If it is missing or elsewhere nothing is blanked, and the comparison with
    // expectedItems() fails.
    if (!items.empty() && items.back().name == "proof") items.back().value.clear();
    return items;
  }

  fs::path root_, host_, extension_;
  MemoryLog log_;
  MemoryAlertPresenter alerts_;
  std::unique_ptr<LinuxPlatform> linux_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<QuoxelSync> sync_;
  MenuContext context_;  // what select() chose
};

TEST_F(LinuxEndToEndTest, TheRunnerBundleGetsTheRequestIntact) {
  const fs::path record = root_ / "runner-url.txt";
  addRunner(recorder(record));
  startExtension();
  select(awkwardItems());
  openApplicationAction();
  settle();
  std::optional<std::string> received = awaitFile(record);
  ASSERT_TRUE(received);
  std::optional<Url> request = Url::parse(*received);
  ASSERT_TRUE(request) << *received;
  EXPECT_EQ(request->host(), "runApp");
  EXPECT_EQ(withProofBlanked(decodeQuery(request->query().value_or(""))),
            expectedItems(awkwardItems()));
  // This route logs its success, whereas the scheme handler route in the next test is expected to
  // log nothing.
  EXPECT_EQ(log_.lines(),
            (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "Open runner succeed."}}));
}

TEST_F(LinuxEndToEndTest, WithoutTheRunnerBundleTheSchemeHandlerGetsTheRequest) {
  startExtension();
  std::vector<fs::path> items = {root_ / "w/one two", root_ / "w/\u00e9t\u00e9 50%"};
  select(items);
  openApplicationAction();
  settle();
  std::optional<std::string> received = awaitFile(schemeHandlerRecord());
  ASSERT_TRUE(received);
  // The record is shared by the process, so it goes once it has been read; otherwise a later wait
  // on it could return this test's URL.
  fs::remove(schemeHandlerRecord());
  std::optional<Url> request = Url::parse(*received);
  ASSERT_TRUE(request) << *received;
  EXPECT_EQ(request->scheme(), "quoxelrunner");
  EXPECT_EQ(withProofBlanked(decodeQuery(request->query().value_or(""))), expectedItems(items));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LinuxEndToEndTest, ARunnerThatCannotStartShowsTheAlertThenLogsTheError) {
  addRunner("");  // a runner bundle without a program
  startExtension();
  select({});
  // Holding the alert open stops the sequence halfway, which lets the test see that nothing is
  // logged until the alert has been dismissed.
  alerts_.holdAlerts(true);
  openApplicationAction();
  ASSERT_TRUE(alerts_.waitForAlerts(1));
  std::vector<Alert> shown = alerts_.alerts();
  ASSERT_EQ(shown.size(), 1u);
  // The wording comes from the platform, so the test requires just the bundle's name in it, then
  // expects the same text in the log.
  const std::string description = shown[0].messageText;
  EXPECT_NE(description.find("QuoxelRunner.app"), std::string::npos) << description;
  EXPECT_EQ(shown[0].informativeText, "Error");
  EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Okay"});
  EXPECT_TRUE(log_.lines().empty());
  alerts_.dismissAlert();
  settle();
  EXPECT_EQ(
      log_.lines(),
      (std::vector<MemoryLog::Line>{{LogLevel::kError, "Failed to open runner: " + description}}));
}

TEST_F(LinuxEndToEndTest, AnInstalledRunnerRunsAScriptActionEndToEnd) {
  const fs::path scripts = processHome() / "data/quoxel/Application Scripts";
  startExtension(scripts.string());
  std::promise<bool> installed;
  QuoxelKit::installRunner(*platform_, [&installed](bool ok) { installed.set_value(ok); });
  // get() blocks until the callback has delivered its result, whichever thread it runs on.
  ASSERT_TRUE(installed.get_future().get());
  EXPECT_TRUE(QuoxelKit::checkRunnerScriptInstalled(*platform_));

  const fs::path marker = root_ / "marker.txt";
  const ActionModel mark({.name = "Mark",
                          .script = "printf '%s' \"$1\" > '" + marker.string() + "'",
                          .shell = "/bin/sh"});
  storeActions({mark});
  std::vector<fs::path> items = {root_ / "w/a b.txt", root_ / "outside"};
  select(items);
  openScript(*sync_, sync_->actionMenuItem(0, mark), context_);
  settle();

  // The script prints just $1, yet the marker must hold both paths: the selection arrives as one
  // argument, joined by a single space, and the space inside "a b.txt" gets no quoting.
  const std::string joined = items[0].string() + " " + items[1].string();
  EXPECT_EQ(readText(marker), joined);
  const std::string scriptFile = (processHome() / "run/quoxel/Mark.sh").string();
  // runner.sh's line goes to the private folder, for the user alone.
  const fs::path runnerLog = processHome() / "run/quoxel/runner.log";
  EXPECT_EQ(readText(runnerLog.string()), "/bin/sh\n" + scriptFile + " " + joined + "\n");
  EXPECT_EQ(fs::status(runnerLog).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(log_.lines(),
            (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "script copied to " + scriptFile},
                                          {LogLevel::kDebug, "complete"}}));
}

// Through the real runner.sh a failure reaches the user: without a notification service, in the
// alert, with the status and the last of what the script wrote to standard error.
TEST_F(LinuxEndToEndTest, AFailingScriptsStatusAndErrorsReachTheUser) {
  startExtension((processHome() / "data/quoxel/Application Scripts").string());
  std::promise<bool> installed;
  QuoxelKit::installRunner(*platform_, [&installed](bool ok) { installed.set_value(ok); });
  ASSERT_TRUE(installed.get_future().get());
  // An empty alert text means that no alert may appear. "if then" is a syntax error, so the shell
  // itself ends with status 2; its wording varies between shells, and the expected text therefore
  // stops at the line break.
  const struct {
    std::string script;
    std::string alert;
  } cases[] = {
      {"echo 'cannot go on' >&2; exit 3",
       "\u201cFail\u201d failed: The script exited with status 3.\ncannot go on"},
      {"if then", "\u201cFail\u201d failed: The script exited with status 2.\n"},
      {"exit 0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ActionModel fail({.name = "Fail", .script = c.script, .shell = "/bin/sh"});
    storeActions({fail});
    select({});
    // Alerts add up over the rows, so each row is measured from the count before it: the first two
    // add one each, "exit 0" adds none.
    const std::size_t before = alerts_.alerts().size();
    openScript(*sync_, sync_->actionMenuItem(0, fail), context_);
    settle();
    std::vector<Alert> shown = alerts_.alerts();
    ASSERT_EQ(shown.size(), before + (c.alert.empty() ? 0 : 1));
    if (!c.alert.empty()) {
      EXPECT_TRUE(shown.back().messageText.starts_with(c.alert)) << shown.back().messageText;
    }
  }
}

TEST_F(LinuxEndToEndTest, WithoutTheRunnerScriptNothingRuns) {
  startExtension();
  const fs::path runner =
      processHome() / "data/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync/runner.sh";
  // Another test may have installed the runner in the shared data folder. If there is none,
  // remove() just returns false.
  fs::remove(runner);
  const ActionModel quiet({.name = "Quiet", .script = "exit 0", .shell = "/bin/sh"});
  storeActions({quiet});
  select({});
  openScript(*sync_, sync_->actionMenuItem(0, quiet), context_);
  settle();
  // Two lines, because the script is copied before the missing runner is noticed.
  std::vector<MemoryLog::Line> lines = log_.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message,
            "script copied to " + (processHome() / "run/quoxel/Quiet.sh").string());
  EXPECT_NE(lines[1].message.find("runner.sh"), std::string::npos) << lines[1].message;
  // Not only logged: the user learns where to install it.
  ASSERT_EQ(alerts_.alerts().size(), 1u);
  EXPECT_EQ(alerts_.alerts()[0].messageText,
            "Quoxel's runner script is not installed; open Quoxel Settings \u203a Setup");

  // One in place but refused is not said to be missing: the alert gives the refusal.
  ASSERT_TRUE(QuoxelKit::installRunnerInProposedFolder(*platform_));
  fs::permissions(runner.parent_path(), fs::perms(0777));
  openScript(*sync_, sync_->actionMenuItem(0, quiet), context_);
  settle();
  ASSERT_EQ(alerts_.alerts().size(), 2u);
  EXPECT_EQ(alerts_.alerts()[1].messageText,
            "Quoxel cannot run its runner script: the folder " + runner.parent_path().string() +
                " can be changed by other users; open Quoxel Settings \u203a Setup");
  // The scripts folder is shared by the process; left at 0777 it would make later tests meet the
  // same refusal.
  fs::permissions(runner.parent_path(), fs::perms(0700));
}

TEST_F(LinuxEndToEndTest, AnActionNameNeverSteersTheWriteOutOfThePrivateFolder) {
  startExtension();
  // The explicit length 9 keeps the NUL at index 7 in the third name; built from the bare literal,
  // the string would end at "escaped".
  for (const std::string& name : {std::string("../escaped"), std::string("sub/../../escaped"),
                                  std::string("escaped\0x", 9)}) {
    const ActionModel owned({.name = name, .script = "echo owned", .shell = "/bin/sh"});
    storeActions({owned});
    select({});
    openScript(*sync_, sync_->actionMenuItem(0, owned), context_);
    settle();
    // These are the places the names would lead to from run/quoxel. "../escaped" and
    // "sub/../../escaped" both resolve to run/escaped.sh, and the third name cut at its NUL would
    // give run/quoxel/escaped.
    EXPECT_FALSE(fs::exists(processHome() / "run/escaped.sh")) << name;
    EXPECT_FALSE(fs::exists(processHome() / "escaped.sh")) << name;
    EXPECT_FALSE(fs::exists(processHome() / "run/quoxel/escaped")) << name;
    EXPECT_EQ(log_.lines().at(0).message, "failed to copy script file") << name;
    log_.clear();
  }
}

TEST_F(LinuxEndToEndTest, AScriptThatCannotBeWrittenNeverStartsTheRunner) {
  startExtension((processHome() / "data/quoxel/Application Scripts").string());
  std::promise<bool> installed;
  QuoxelKit::installRunner(*platform_, [&installed](bool ok) { installed.set_value(ok); });
  ASSERT_TRUE(installed.get_future().get());
  // Files the runner would find at the paths of the refused names.
  const fs::path privateFolder = platform_->files.temporaryDirectory().path();
  const fs::path marker = root_ / "ran-a-planted-file";
  const std::string plant = "touch '" + marker.string() + "'\n";
  // "../planted" with .sh added leads to the first file, and "x\0y" cut at the NUL leads to the
  // second. Either one would create the marker if it were run.
  writeText(privateFolder.parent_path() / "planted.sh", plant, fs::perms(0755));
  writeText(privateFolder / "x", plant, fs::perms(0755));
  for (const std::string& name : {std::string("../planted"), std::string("x\0y", 3)}) {
    // Cleared for each name, so a marker from the first round cannot be mistaken for one from the
    // second.
    fs::remove(marker);
    const ActionModel refused({.name = name, .script = "echo hi", .shell = "/bin/sh"});
    storeActions({refused});
    select({});
    openScript(*sync_, sync_->actionMenuItem(0, refused), context_);
    settle();
    EXPECT_FALSE(fs::exists(marker)) << name;
  }
  // One alert for each of the two refused names: the user hears of it both times.
  EXPECT_EQ(alerts_.alerts().size(), 2u);
}

}  // namespace
}  // namespace quoxel
