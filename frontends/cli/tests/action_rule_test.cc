// The command and the settings window's editor take the same actions and refuse the same ones:
// the same bad inputs through both give the same verdicts.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_process.h"
#include "frontends/settings/core/settings_editor.h"
#include "platform/linux/linux_program_checks.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

// The common scale for comparing both sides: the command's exit code and the editor's result are
// each mapped onto it before they are checked.
enum class Verdict { kStored, kWarned, kRefused };

std::string nameOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::kStored:
      return "stored";
    case Verdict::kWarned:
      return "stored only with a warning";
    case Verdict::kRefused:
      return "refused";
  }
  // Reached only by a value outside the enumeration; without it, such a value would run off the
  // end of a function that must return a string.
  return "";
}

struct Input {
  const char* label;
  ActionType type;
  std::string name;
  // The shell of a script action or the path of an application action; `type` decides which.
  std::string shellOrApplication;
  std::string script;
  Verdict expected;
};

TEST(ActionRuleTest, TheCommandAndTheEditorGiveTheSameVerdicts) {
  // The invalid name is split into two literals because "e" is a hex digit: written together,
  // "\xdfe" would be read as one escape that is too large for a char. The oversized rows use a
  // name of 1025 bytes and a script of 1048577 bytes.
  const Input inputs[] = {
      {"script", ActionType::script, "Sizes", "/bin/sh", "du -sh \"$1\"", Verdict::kStored},
      {"shell by name", ActionType::script, "Sizes", "bash", "du", Verdict::kStored},
      {"relative shell", ActionType::script, "Sizes", "bin/sh", "du", Verdict::kRefused},
      {"dotted shell", ActionType::script, "Sizes", "./sh", "du", Verdict::kRefused},
      {"missing shell", ActionType::script, "Sizes", "/usr/bin/nosuchshell", "du",
       Verdict::kWarned},
      {"syntax error", ActionType::script, "Sizes", "/bin/sh", "if true; then du",
       Verdict::kWarned},
      {"name not UTF-8", ActionType::script,
       "Gr\xf6\xdf"
       "e",
       "/bin/sh", "du", Verdict::kRefused},
      {"name too long", ActionType::script, std::string(1025, 'n'), "/bin/sh", "du",
       Verdict::kRefused},
      {"script too long", ActionType::script, "Big", "/bin/sh", std::string(1024 * 1024 + 1, '#'),
       Verdict::kRefused},
      {"application", ActionType::application, "True", "/bin/true", "", Verdict::kStored},
      {"missing application", ActionType::application, "Gone", "/nonexistent/gone.desktop", "",
       Verdict::kWarned},
      {"application path not UTF-8", ActionType::application, "Odd", "/opt/\xff.desktop", "",
       Verdict::kRefused},
  };
  TempFolder home;
  // All rows share this home, so actions stored by earlier rows are still there for later ones,
  // such as the second "Sizes". Nothing creates the socket named by the bus address.
  const std::vector<std::string> environment = {
      "HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + home.path().string() + "/config",
      "XDG_DATA_HOME=" + home.path().string() + "/data",
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.path().string() + "/no-bus"};
  MemoryPlatform memory;
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  // The editor is given references to `memory` and `programs`; being declared last, it is
  // destroyed before them.
  settings::SettingsEditor editor(memory.platform(), *programs);

  for (const Input& input : inputs) {
    SCOPED_TRACE(input.label);
    // The command, as a user types it (a long script from a file).
    std::vector<std::string> args;
    if (input.type == ActionType::script) {
      // The script of over 1 MiB could not travel as an argument: Linux limits a single argument
      // string to far less, and execve would fail before the program saw it. Each script row
      // overwrites this file.
      const std::filesystem::path file = home.path() / "script.sh";
      writeFile(file, input.script);
      args = {"actions",       "add-script", input.name, "--shell", input.shellOrApplication,
              "--script-file", file.string()};
    } else {
      args = {"actions", "add-app", input.shellOrApplication, "--name", input.name};
    }
    const ProcessResult command = runQuoxel(args, environment, home.path().string());
    Verdict byCommand = command.exitCode == 2   ? Verdict::kRefused
                        : command.exitCode == 1 ? Verdict::kWarned
                                                : Verdict::kStored;
    // A warning must be one the user can override: the message has to name --force, and the same
    // arguments with it added must then exit with 0.
    if (byCommand == Verdict::kWarned) {
      EXPECT_NE(command.err.find("--force"), std::string::npos) << command.err;
      args.push_back("--force");
      EXPECT_EQ(runQuoxel(args, environment, home.path().string()).exitCode, 0);
    }
    EXPECT_EQ(nameOf(byCommand), nameOf(input.expected)) << command.err;

    // The editor, as the window hands it a record.
    ActionModel action =
        input.type == ActionType::script
            ? ActionModel(
                  {.name = input.name, .script = input.script, .shell = input.shellOrApplication})
            : ActionModel(input.shellOrApplication);
    // The application form of the constructor gets only the path, so the name is set here; for a
    // script it repeats the same value.
    action.name = input.name;
    const settings::EditResult edited = editor.addAction(action);
    // The message may also tell of other work (the first script action installs the runner).
    const bool warned = edited.message.find("is saved, but cannot run now: ") != std::string::npos;
    // `saved` is tested first, so the message only separates saved actions: the missing shell is
    // saved with the phrase and counts as kWarned.
    const Verdict byEditor = !edited.saved ? Verdict::kRefused
                             : warned      ? Verdict::kWarned
                                           : Verdict::kStored;
    EXPECT_EQ(nameOf(byEditor), nameOf(input.expected)) << edited.message;
  }
}

}  // namespace
}  // namespace quoxel
