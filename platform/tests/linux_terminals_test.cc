/*
 * Puts each case of one table into a folder of its own: a bin folder with just the programs named,
 * kdeglobals files where the case has any, and environment variables leading there. It then asks
 * for the terminal command and compares the whole of it, including the arguments that must stand
 * before the program to run.
 */
#include "platform/linux/linux_terminals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// Each case: the programs in PATH (and nothing else there), the desktop, kdeglobals in the
// user's and in the system's configuration, and the terminal found (programs named in the bin
// folder) or nothing.
TEST(LinuxTerminalsTest, FindsTheTerminalInTheOrderDesktopsAgreeOn) {
  // Together the cases fix the order: xdg-terminal-exec, then what the desktop names, then
  // x-terminal-emulator. A setting that names a missing program is passed over, and Konsole is
  // taken unasked only on KDE, so the last case finds nothing though it is installed.
  const struct {
    const char* name;
    std::vector<std::string> programs;
    std::string desktop;
    // Empty here and in the next field means that no file is written, not that an empty one is.
    std::string userKdeglobals;
    std::string systemKdeglobals;
    std::vector<std::string> found;  // "BIN/" stands for the bin folder
  } cases[] = {
      {"the launcher before all",
       {"xdg-terminal-exec", "x-terminal-emulator", "konsole"},
       "KDE",
       "",
       "",
       {"BIN/xdg-terminal-exec"}},
      {"KDE's setting, with its arguments",
       {"x-terminal-emulator", "myterm"},
       "KDE",
       "[General]\nTerminalApplication[$e]=myterm --hold 'a b'\n",
       "",
       {"BIN/myterm", "--hold", "a b", "-e"}},
      {"the user's KDE setting before the system's",
       {"myterm", "other"},
       "KDE",
       "[Icons]\nTerminalApplication=other\n[General]\nTerminalApplication=myterm\n",
       "[General]\nTerminalApplication=other\n",
       {"BIN/myterm", "-e"}},
      {"the system's KDE setting",
       {"myterm"},
       "KDE",
       "",
       "[General]\nTerminalApplication=myterm\n",
       {"BIN/myterm", "-e"}},
      {"Konsole on KDE without a setting", {"konsole"}, "KDE", "", "", {"BIN/konsole", "-e"}},
      {"a KDE setting naming a missing program",
       {"x-terminal-emulator"},
       "KDE",
       "[General]\nTerminalApplication=missing\n",
       "",
       {"BIN/x-terminal-emulator", "-e"}},
      // Debian's defaults of these schemas, read from a settings backend holding no changes.
      {"MATE's setting", {"mate-terminal"}, "MATE", "", "", {"BIN/mate-terminal", "-x"}},
      {"Cinnamon's setting",
       {"gnome-terminal"},
       "X-Cinnamon",
       "",
       "",
       {"BIN/gnome-terminal", "--"}},
      {"GNOME's setting among several desktops",
       {"x-terminal-emulator"},
       "ubuntu:GNOME",
       "",
       "",
       {"BIN/x-terminal-emulator", "-e"}},
      {"Debian's alternative elsewhere",
       {"x-terminal-emulator", "konsole"},
       "XFCE",
       "",
       "",
       {"BIN/x-terminal-emulator", "-e"}},
      {"none", {"konsole"}, "", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultsTestFolder folder;
    const std::string bin = folder.path() + "/bin";
    fs::create_directories(bin);
    for (const std::string& program : c.programs) {
      writeFile(bin + "/" + program, "#!/bin/sh\n");
      // The programs need their execute bit to count as installed.
      fs::permissions(bin + "/" + program, fs::perms::owner_all);
    }
    if (!c.userKdeglobals.empty())
      writeFile(folder.path() + "/config/kdeglobals", c.userKdeglobals);
    if (!c.systemKdeglobals.empty())
      writeFile(folder.path() + "/xdg/kdeglobals", c.systemKdeglobals);
    // The bin folder is the whole PATH, so terminals installed on the machine cannot change the
    // result.
    ScopedEnvironment path("PATH", bin);
    ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", c.desktop);
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.path() + "/config");
    ScopedEnvironment configDirs("XDG_CONFIG_DIRS", folder.path() + "/xdg");
    // Keeps the settings stored by whoever runs the test out of the result.
    ScopedEnvironment backend("GSETTINGS_BACKEND", "memory");
    Result<std::vector<std::string>> found = makeLinuxTerminals()->terminalCommand();
    if (c.found.empty()) {
      ASSERT_FALSE(found.ok());
      EXPECT_EQ(found.status().message(),
                "no terminal was found: neither xdg-terminal-exec nor x-terminal-emulator is "
                "installed, and the desktop names no terminal that is");
      // Goes on before front() below, which needs a list that is not empty.
      continue;
    }
    ASSERT_TRUE(found.ok()) << found.status().message();
    std::vector<std::string> expected = c.found;
    // Only the program carries the mark. Its four characters "BIN/" give way to the real folder,
    // so "BIN/konsole" becomes the full path of konsole in this case's bin folder.
    expected.front().replace(0, 4, bin + "/");
    EXPECT_EQ(found.value(), expected);
  }
}

}  // namespace
}  // namespace quoxel
