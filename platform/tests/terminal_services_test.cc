/*
 * Checks the alert and the folder panel that work without a graphical toolkit, by capturing what
 * they write and comparing it exactly. The panel tests share a fixture that builds a folder tree
 * and an environment with input, output and working folder; each test alters that environment and
 * then calls ask(), which runs one panel to its answer. The captured text is read last, because
 * reading it closes the write end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/linux/process_io.h"
#include "platform/linux/terminal_alert_presenter.h"
#include "platform/linux/terminal_open_panel.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// A pipe whose write end stands for standard error.
class CapturedOutput {
 public:
  CapturedOutput() { EXPECT_EQ(pipe2(ends_, O_CLOEXEC), 0); }
  ~CapturedOutput() {
    closeWriteEnd();
    close(ends_[0]);
  }
  // The descriptor stays owned by this object and is -1 once text() has run, so it must be fetched
  // and used before that.
  int fd() const { return ends_[1]; }
  std::string text() {
    // A pipe reports end of file only when its write ends are closed; with this one open, reading
    // to the end would block.
    closeWriteEnd();
    return readAll(ends_[0]);
  }

 private:
  void closeWriteEnd() {
    if (ends_[1] >= 0) close(ends_[1]);
    // Makes a second call harmless: the destructor also runs this after text(), and the old number
    // may by then belong to another descriptor.
    ends_[1] = -1;
  }
  int ends_[2] = {-1, -1};
};

TEST(TerminalAlertPresenterTest, PrintsTheAlertAndReturnsAtOnce) {
  CapturedOutput output;
  auto alerts = makeTerminalAlertPresenter(output.fd());
  Alert alert{AlertStyle::kWarning,
              "cannot start /x/QuoxelRunner.app: Permission denied",
              "Error",
              {"Okay"}};
  EXPECT_EQ(alerts->runModal(alert), 0);
  EXPECT_EQ(output.text(),
            "alert: cannot start /x/QuoxelRunner.app: Permission denied\n  Error\n  [Okay]\n");
}

struct PanelAnswer {
  int calls = 0;
  long response = -1;
  std::optional<Url> url;
};

class TerminalOpenPanelTest : public testing::Test {
 protected:
  TerminalOpenPanelTest() {
    fs::create_directories(folder_.path() + "/work/Scripts");
    // Input that is not a terminal, so no question can be put to a user unless a test replaces it.
    environment_.input = devNull_;
    environment_.output = output_.fd();
    environment_.workingDirectory = folder_.path() + "/work";
    options_.canChooseDirectories = true;
    options_.canChooseFiles = false;
    options_.directoryURL = Url::fileURLWithPath(folder_.path() + "/start");
  }
  ~TerminalOpenPanelTest() override { close(devNull_); }

  PanelAnswer ask(const std::string& folder) {
    PanelAnswer answer;
    // The panel is a temporary that dies at the end of this statement, and the callback writes to
    // a local by reference, so the answer has to arrive during begin().
    makeTerminalOpenPanel(folder, environment_)
        ->begin(options_, [&](long response, std::optional<Url> url) {
          ++answer.calls;
          answer.response = response;
          answer.url = std::move(url);
        });
    EXPECT_EQ(answer.calls, 1);  // before begin() returned
    return answer;
  }

  DefaultsTestFolder folder_;
  CapturedOutput output_;
  int devNull_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  TerminalPanelEnvironment environment_;
  OpenPanelOptions options_;
};

TEST_F(TerminalOpenPanelTest, TheFolderOptionAnswersWhenItNamesAFolder) {
  writeFile(folder_.path() + "/work/file", "x");
  const std::string scripts = folder_.path() + "/work/Scripts";
  // The accepted spellings must all give one URL, absolute and ending in a slash:
  // "./Scripts/../Scripts" resolves against the working folder to the same result as the full
  // path.
  const struct {
    std::string given;
    std::optional<std::string> chosen;  // nullopt: cancelled
  } cases[] = {
      {scripts, scripts + "/"},
      {scripts + "/", scripts + "/"},
      {"Scripts", scripts + "/"},  // relative to the working folder
      {"./Scripts/../Scripts", scripts + "/"},
      {folder_.path() + "/missing", std::nullopt},
      {"file", std::nullopt},  // only folders may be chosen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    PanelAnswer answer = ask(c.given);
    if (c.chosen) {
      EXPECT_EQ(answer.response, kModalResponseOK);
      EXPECT_EQ(answer.url, Url::fileURLWithPath(*c.chosen));
    } else {
      EXPECT_EQ(answer.response, kModalResponseCancel);
      EXPECT_EQ(answer.url, std::nullopt);
    }
  }
  // Only the two refused cases leave a message, in the order they ran, and the relative "file" is
  // reported by its absolute path.
  EXPECT_EQ(output_.text(), "cannot choose " + folder_.path() +
                                "/missing: no such file or folder\ncannot choose " +
                                folder_.path() + "/work/file: not a folder\n");
}

TEST_F(TerminalOpenPanelTest, AsksOnATerminal) {
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  environment_.input = terminal;
  // The answer is queued before the question is asked, since ask() blocks this same thread. The
  // newline completes the line, which a terminal in its default mode needs before it hands over
  // input.
  ASSERT_TRUE(writeAll(controller, "Scripts\n"));
  PanelAnswer answer = ask("");
  EXPECT_EQ(answer.response, kModalResponseOK);
  EXPECT_EQ(answer.url, Url::fileURLWithPath(folder_.path() + "/work/Scripts/"));
  close(controller);
  close(terminal);
  EXPECT_EQ(output_.text(), "Choose a folder [" + folder_.path() + "/start]: ");
}

TEST_F(TerminalOpenPanelTest, UsesZenityWhenADisplayExists) {
  const std::string bin = folder_.path() + "/bin";
  const std::string arguments = folder_.path() + "/arguments";
  // This script records its arguments one per line, then prints the chosen folder on standard
  // output, which is where zenity reports a selection.
  writeFile(bin + "/zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments +
                                 "'\nprintf '%s\\n' '" + folder_.path() + "/work/Scripts'\n");
  fs::permissions(bin + "/zenity", fs::perms::owner_all);
  // PATH leaves out the system folders, so an installed zenity cannot be picked up; the script
  // itself needs only the shell's own printf.
  ScopedEnvironment path("PATH", "/nowhere:" + bin);

  // Without a display nothing is run.
  EXPECT_EQ(ask("").response, kModalResponseCancel);
  // The script creates this file whenever it runs, so its absence proves that it was not started.
  EXPECT_FALSE(fs::exists(arguments));

  environment_.hasDisplay = true;
  PanelAnswer answer = ask("");
  EXPECT_EQ(answer.response, kModalResponseOK);
  EXPECT_EQ(answer.url, Url::fileURLWithPath(folder_.path() + "/work/Scripts/"));
  std::ifstream in(arguments);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "--file-selection\n--directory\n--filename=" + folder_.path() + "/start/\n");

  // The user closing the dialog cancels.
  writeFile(bin + "/zenity", "#!/bin/sh\nexit 1\n");
  EXPECT_EQ(ask("").response, kModalResponseCancel);
}

}  // namespace
}  // namespace quoxel
