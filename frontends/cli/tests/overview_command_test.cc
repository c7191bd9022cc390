// The quoxel command started without a command: the overview of the configuration printed, or,
// from the desktop, the settings window (the host application), else the overview in a terminal
// window of its own. Real processes in a throwaway home without a session bus; a stand-in host
// bundle in place of the settings window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_process.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    result.push_back(text.substr(begin, end - begin));
  }
  return result;
}

class OverviewTest : public ::testing::Test {
 protected:
  OverviewTest() { fs::create_directories(bin()); }

  std::vector<std::string> environment() const {
    return {"HOME=" + home(), "XDG_CONFIG_HOME=" + home() + "/config",
            "XDG_DATA_HOME=" + home() + "/data",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home() + "/no-bus"};
  }
  // The environment of a desktop session whose PATH holds only bin().
  std::vector<std::string> desktop(const std::string& display) const {
    std::vector<std::string> variables = environment();
    variables.push_back(display);
    variables.push_back("PATH=" + bin().string());
    return variables;
  }
  std::string ok(const std::vector<std::string>& args) {
    ProcessResult result = runQuoxel(args, environment(), home());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  // A fake terminal emulator in bin(): records its name and arguments, one a line, then runs
  // the command after its first argument with no input and keeps what it prints.
  void addTerminal(const std::string& name) {
    fs::path script = bin() / name;
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" > '" + record("argv") +
                          "'\nshift\n\"$@\" > '" + record("out") + "' < /dev/null\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string record(const std::string& what) const { return home() + "/terminal-" + what; }
  // A stand-in host bundle whose program records that it started; without `startable` its
  // program is missing, as in a broken install.
  std::string hostBundle(bool startable) {
    const fs::path bundle = folder_.path() / (startable ? "Host.app" : "Broken.app");
    writeFile(bundle / "Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>org.quoxel.Quoxel</string>"
              "<key>CFBundleExecutable</key><string>host</string></dict></plist>\n");
    if (startable) {
      writeFile(bundle / "Contents/MacOS/host",
                "#!/bin/sh\necho started >> '" + home() + "/host-started'\n");
      fs::permissions(bundle / "Contents/MacOS/host", fs::perms::owner_all);
    }
    return bundle.string();
  }

  std::string home() const { return folder_.path().string(); }
  fs::path bin() const { return folder_.path() / "bin"; }

  TempFolder folder_;
};

TEST_F(OverviewTest, ShowsFoldersActionsAndOptions) {
  const fs::path watched = folder_.path() / "Watched Work";
  const fs::path idle = folder_.path() / "idle";
  fs::create_directories(watched);
  fs::create_directories(idle);
  ok({"folders", "add", watched.string()});
  ok({"folders", "add", idle.string(), "--disabled"});
  std::string uuid = lines(ok({"actions", "add-script", "Count Lines", "--shell", "/bin/bash",
                               "--script", "wc -l \"$@\""}))
                         .at(0);
  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});

  ProcessResult result = runQuoxel({}, environment(), home());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> out = lines(result.out);
  auto hasLine = [&out](const std::vector<std::string>& parts) {
    for (const std::string& line : out) {
      bool all = true;
      for (const std::string& part : parts) all = all && contains(line, part);
      if (all) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasLine({"yes", watched.string()})) << result.out;
  EXPECT_TRUE(hasLine({"no", idle.string()})) << result.out;
  EXPECT_TRUE(hasLine({"yes", "script", uuid, "Count Lines", "/bin/bash"})) << result.out;
  // The options as the extension reads them: one stored, one at its default.
  EXPECT_TRUE(hasLine({"showQuoxel: true"})) << result.out;
  EXPECT_TRUE(hasLine({"collapseContextMenu: true"})) << result.out;
  // Adding the script action installed it.
  EXPECT_TRUE(hasLine({"  installed", lines(ok({"runner", "path"})).at(0)})) << result.out;
  EXPECT_TRUE(hasLine({"How to change it"})) << result.out;
  EXPECT_TRUE(hasLine({"quoxel folders add PATH"})) << result.out;

  // The usage is still there when asked for.
  EXPECT_TRUE(ok({"--help"}).starts_with("usage: quoxel"));
}

TEST_F(OverviewTest, RunnerCountsAsInstalledOnlyWhenExecutableAndIsLeftAlone) {
  const std::string runner = lines(ok({"runner", "path"})).at(0);
  fs::create_directories(fs::path(runner).parent_path());
  writeFile(runner, "#!/bin/sh\n");
  struct Case {
    fs::perms mode;
    std::string expected;
  };
  const Case cases[] = {
      {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, "  installed: "},
      {fs::perms::owner_read | fs::perms::owner_write, "  not installed: "},
      {fs::perms::owner_all, "  not installed: "},
  };
  for (const Case& each : cases) {
    fs::permissions(runner, each.mode);
    std::vector<std::string> out = lines(ok({"overview"}));
    EXPECT_NE(std::find(out.begin(), out.end(), each.expected + runner), out.end())
        << static_cast<int>(each.mode) << "\n"
        << ::testing::PrintToString(out);
    // Looking does not remove a runner with bad permissions.
    EXPECT_TRUE(fs::exists(runner));
  }
}

TEST_F(OverviewTest, FromTheDesktopOpensTheSettingsWindow) {
  addTerminal("x-terminal-emulator");
  const std::string host = hostBundle(/*startable=*/true);
  for (const char* display : {"DISPLAY=:99", "WAYLAND_DISPLAY=wayland-0"}) {
    SCOPED_TRACE(display);
    fs::remove(home() + "/host-started");
    ProcessResult result = runQuoxel({"--bundle", host}, desktop(display), home());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    for (int i = 0; i < 400 && !fs::exists(home() + "/host-started"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(readFile(home() + "/host-started"), "started\n");
  }
  EXPECT_FALSE(fs::exists(record("argv"))) << "no terminal window";
}

TEST_F(OverviewTest, FromTheDesktopWithoutTheWindowShowsItInATerminal) {
  const std::string program = fs::canonical(QUOXEL_CLI_PATH).string();
  const std::string host = hostBundle(/*startable=*/false);
  struct Case {
    std::string display;
    std::vector<std::string> terminals;  // present in bin()
    std::vector<std::string> globalOptions;
    std::vector<std::string> expectedArgv;
  };
  const Case cases[] = {
      {"DISPLAY=:99",
       {"xterm", "gnome-terminal", "x-terminal-emulator"},
       {"--bundle", host},
       {"x-terminal-emulator", "-e", program, "--bundle", host, "overview", "--wait"}},
      {"WAYLAND_DISPLAY=wayland-0",
       {"xterm", "gnome-terminal"},
       {"--verbose", "--bundle", host},
       {"gnome-terminal", "--", program, "--verbose", "--bundle", host, "overview", "--wait"}},
      {"DISPLAY=:0",
       {"xterm"},
       {"--bundle", host},
       {"xterm", "-e", program, "--bundle", host, "overview", "--wait"}},
  };
  const fs::path watched = folder_.path() / "watched";
  fs::create_directories(watched);
  ok({"folders", "add", watched.string()});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.expectedArgv[0]);
    fs::remove_all(bin());
    fs::create_directories(bin());
    for (const std::string& terminal : each.terminals) addTerminal(terminal);

    ProcessResult result = runQuoxel(each.globalOptions, desktop(each.display), home());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(lines(readFile(record("argv"))), each.expectedArgv);
    // The terminal got the overview, then the prompt, which ended at the end of input.
    std::string shown = readFile(record("out"));
    EXPECT_TRUE(contains(shown, watched.string())) << shown;
    EXPECT_TRUE(shown.ends_with("\nPress Enter to close.\n")) << shown;
  }
}

TEST_F(OverviewTest, PrintsWhenNoTerminalCanShowIt) {
  const fs::path watched = folder_.path() / "watched";
  fs::create_directories(watched);
  ok({"folders", "add", watched.string()});
  struct Case {
    std::string name;
    std::string display;
    std::string terminalScript;  // "" for no terminal emulator in bin()
  };
  const Case cases[] = {
      {"no terminal emulator", "DISPLAY=:99", ""},
      {"the terminal fails", "DISPLAY=:99", "#!/bin/sh\nexit 1\n"},
      {"no display", "DISPLAY=", "#!/bin/sh\ntouch '" + record("argv") + "'\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    fs::remove_all(bin());
    fs::create_directories(bin());
    if (!each.terminalScript.empty()) {
      writeFile(bin() / "x-terminal-emulator", each.terminalScript);
      fs::permissions(bin() / "x-terminal-emulator", fs::perms::owner_all);
    }
    ProcessResult result =
        runQuoxel({"--bundle", hostBundle(/*startable=*/false)}, desktop(each.display), home());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("Quoxel configuration\n")) << result.out;
    EXPECT_TRUE(contains(result.out, watched.string())) << result.out;
    EXPECT_FALSE(contains(result.out, "Press Enter")) << result.out;
  }
  EXPECT_FALSE(fs::exists(record("argv")));
}

}  // namespace
}  // namespace quoxel
