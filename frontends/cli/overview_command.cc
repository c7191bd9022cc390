// The overview: what Quoxel is set up to do and how to change it. It is what the program shows
// when started without a command, as the extension's configuration item does.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/cli/commands.h"
#include "kit/quoxel_kit.h"
#include "model/shared_setting.h"
#include "platform/linux/process_environment.h"

// POSIX leaves declaring this to the program. runAndWait passes it on, so that a terminal started
// from here gets DISPLAY, WAYLAND_DISPLAY and the rest of this process's environment.
extern char** environ;

namespace quoxel::cli {
namespace {

const char* yesOrNo(bool value) { return value ? "yes" : "no"; }

// Reports the first thing that stands in the way: no folder for the script, then a refusal with
// its reason. Only past both is the file itself looked at.
void printRunner(Platform& platform) {
  std::cout << "Runner script (runs the script actions):\n";
  std::optional<Url> runner = QuoxelKit::runnerURL(platform);
  if (!runner) {
    std::cout << "  not installed: there is no Application Scripts folder\n";
    return;
  }
  const std::string path = runner->path();
  if (std::optional<std::string> refusal = QuoxelKit::runnerScriptRefusal(platform)) {
    std::cout << "  not usable: " << *refusal << "\n";
    return;
  }
  // Stays false unless the file exists, its attributes can be read and its permissions are usable,
  // so a script with the wrong mode is also shown as "not installed".
  bool installed = false;
  if (platform.files.fileExistsAtPath(path)) {
    Result<FileAttributes> attributes = platform.files.attributesOfItemAtPath(path);
    installed = attributes.ok() &&
                QuoxelKit::runnerPermissionsAreUsable(attributes.value().posixPermissions);
  }
  std::cout << "  " << (installed ? "installed" : "not installed") << ": " << path << "\n";
}

void printExtensionStatus(Platform& platform) {
  std::cout << "File manager extension:\n";
  std::vector<ExtensionManagement::HostStatus> hosts = platform.extensionManagement.hostStatuses();
  if (hosts.empty()) std::cout << "  no supported file manager is installed\n";
  for (const ExtensionManagement::HostStatus& host : hosts) {
    std::cout << "  " << host.host << ": installed " << yesOrNo(host.installed) << ", enabled "
              << yesOrNo(host.enabled) << "\n";
  }
}

void printHowToChange() {
  std::cout << "How to change it:\n"
               "  quoxel folders add PATH [--disabled]        watch a folder\n"
               "  quoxel folders enable|disable|remove PATH   change a watched folder\n"
               "  quoxel actions add-app APP_PATH [--name N]  add an application action\n"
               "  quoxel actions add-script NAME --shell SHELL --script TEXT\n"
               "                                              add a script action\n"
               "  quoxel actions enable|disable|remove ACTION\n"
               "                                              switch or remove an action (by\n"
               "                                              its name, UUID or # in the list)\n"
               "  quoxel actions rename|move|edit ACTION ...  change an action\n"
               "  quoxel defaults write showQuoxel --bool true|false\n"
               "  quoxel defaults write collapseContextMenu --bool true|false\n"
               "  quoxel runner install                       install the runner script\n"
               "  quoxel extension preferences                enable the extension\n"
               "  quoxel --help                               every command\n";
}

void printOverview(CliContext& context) {
  Platform& platform = context.platform();
  SharedSettings& settings = SharedSettings::of(platform);
  std::cout << "Quoxel configuration\n\nWatched folders (menus appear for files in them):\n";
  std::vector<FolderModel> folders = settings.folders().value();
  if (folders.empty()) {
    std::cout << "  none\n";
  } else {
    printFolderTable(folders, "  ");
  }
  std::cout << "\nActions:\n";
  std::vector<ActionModel> actions = settings.actions().value();
  if (actions.empty()) {
    std::cout << "  none\n";
  } else {
    printActionTable(actions, "  ");
  }
  // boolalpha stays set on std::cout until it is undone, so it covers both options and is reset at
  // the end; without the reset, later output of bools would change too.
  std::cout << "\nOptions:\n"
            << "  showQuoxel: " << std::boolalpha << settings.showQuoxel().value()
            << "  (show the configuration item in menus with targets)\n"
            << "  collapseContextMenu: " << settings.collapseContextMenu().value()
            << "  (put the context menu's items into one submenu)\n"
            << std::noboolalpha << "\n";
  printRunner(platform);
  std::cout << "\n";
  printExtensionStatus(platform);
  std::cout << "\n";
  printHowToChange();
}

// The absolute path of this program, or "" when the system does not say.
std::string programPath() {
  std::error_code error;
  // The overload with an error_code reports failure through `error` instead of throwing, which
  // lets showInTerminal give up quietly on an empty path.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// A variable that is set but empty counts as no display; either of the two with a value is enough.
bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Runs `argv` (argv[0] the program's path) and waits for it; true when it exited with 0.
bool runAndWait(std::vector<std::string> argv) {
  std::vector<char*> words;
  // The pointers refer to the strings in `argv`, which is this function's own copy. It must not be
  // changed or go out of scope before posix_spawn has returned.
  for (std::string& word : argv) words.push_back(word.data());
  words.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns an error number, 0 for success, and takes words[0] as a path without
  // searching PATH. The null arguments leave the child with this process's open files and default
  // attributes.
  if (::posix_spawn(&child, words[0], nullptr, nullptr, words.data(), environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait before the child ends; only that case is retried, and any
  // other error counts as failure.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // The exit code has a meaning only after a normal exit, so a child killed by a signal gives
  // false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Shows the overview in a new terminal window; false when no terminal emulator could show it.
bool showInTerminal(const GlobalOptions& options) {
  std::string program = programPath();
  if (program.empty()) return false;
  // How each terminal emulator takes the command to run, in the order they are tried.
  struct Terminal {
    std::string_view name;
    std::string_view commandFlag;
  };
  constexpr Terminal kTerminals[] = {
      {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"xterm", "-e"}};
  // The first terminal found decides the result: xterm is started only when neither of the two
  // before it is found.
  for (const Terminal& terminal : kTerminals) {
    std::string found = findProgram(std::string(terminal.name));
    if (found.empty()) continue;
    std::vector<std::string> argv = {found, std::string(terminal.commandFlag), program};
    // The global options are repeated so that the new process works with the same bundle and
    // verbosity. With xterm and --verbose the words are: found, "-e", program, "--verbose",
    // "overview", "--wait".
    if (options.verbose) argv.push_back("--verbose");
    if (!options.bundlePath.empty()) argv.insert(argv.end(), {"--bundle", options.bundlePath});
    // Naming the command keeps the new process from starting without one and coming back through
    // noCommand. --wait holds the window open, since a terminal may close as soon as its program
    // ends.
    argv.insert(argv.end(), {"overview", "--wait"});
    return runAndWait(std::move(argv));
  }
  return false;
}

}  // namespace

int overviewCommand(CliContext& context) {
  printOverview(context);
  if (context.arguments().has("wait")) {
    // std::endl flushes the prompt before the read blocks. End of input ends the wait as well as
    // Enter does, and what was typed is ignored.
    std::cout << "\nPress Enter to close." << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }
  return kExitSuccess;
}

// The context gets empty arguments, as no command was parsed. Output to a terminal, or a session
// without a display, goes straight to printing the overview here.
int noCommand(const GlobalOptions& options) {
  CliContext context(options, {});
  // Started from the desktop, the output would reach no one: the settings window instead, or,
  // when it cannot be opened, the overview in a terminal window.
  if (!::isatty(STDOUT_FILENO) && hasDisplay()) {
    // The terminal is tried only after the settings window has failed. When both fail, control
    // falls through to the plain printout, which still serves a caller that reads stdout through a
    // pipe or file.
    if (showSettingsWindow(context) || showInTerminal(options)) return kExitSuccess;
  }
  printOverview(context);
  return kExitSuccess;
}

}  // namespace quoxel::cli
