// The quoxel command line: every command, verb, operand and option with its help text, parsed
// by CLI11. Each command or verb names the function that does the work (commands.h).
#include "frontends/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "frontends/cli/commands.h"
#include "frontends/cli/completion.h"

namespace quoxel::cli {
namespace {

using Handler = int (*)(CliContext&);

// The default for command's exitStatus; commands whose codes need more explanation pass their own
// text, and the program's own footer ends with this one.
constexpr char kExitStatus[] = "Exit status: 0 done, 1 failed, 2 bad usage.";

// Help as a Linux command shows it: the usage line first, then what the command does, its
// arguments, options and commands, and its exit status.
class HelpFormatter final : public CLI::Formatter {
 public:
  // Each label maps a word CLI11 would print to the one shown here; column_width sets how far in
  // the descriptions start.
  HelpFormatter() {
    label("Usage", "usage");
    label("Positionals", "Arguments");
    label("SUBCOMMAND", "COMMAND");
    column_width(34);
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // Sub is the mode in which a command is printed inside its parent's help; it keeps CLI11's own
    // expanded layout, and the order below applies to a help page of its own.
    if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
    std::string text = make_usage(app, name);
    if (!app->get_description().empty()) text += "\n" + app->get_description() + "\n";
    text += make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode);
    if (!app->get_footer().empty()) text += "\n" + make_footer(app);
    return text;
  }

  // "-h, --help", as GNU programs write it.
  std::string make_option_name(const CLI::Option* option, bool isOperand) const override {
    std::string name = CLI::Formatter::make_option_name(option, isOperand);
    // CLI11 joins the names without a space: in -h,--help the comma is at 2, so the space goes in
    // at 3. A name with no comma is left as it is.
    if (std::size_t comma = name.find(','); comma != std::string::npos) name.insert(comma + 1, " ");
    return name;
  }

  // An option's value by its name ("--icon FILE"); operands need nothing after their name.
  std::string make_option_opts(const CLI::Option* option) const override {
    // A type size of 0 marks a flag, which takes no value.
    if (option->get_positional() || option->get_type_size() == 0) return "";
    return " " + option->get_type_name();
  }
};

// Builds the whole command tree in its constructor, then parses and runs one command line. CLI11
// writes the global options straight into options_; what a command was given is collected
// afterwards by argumentsOf and handed to the function found in handlers_. Adding a command takes
// a call to command with its handler and, for its arguments, calls to operand, option or flag;
// nothing in run has to change.
class CommandLine {
 public:
  CommandLine();

  int run(int argc, char** argv);

 private:
  // A command or verb of `parent`; `handler` runs it (nullptr: it needs a verb).
  CLI::App* command(CLI::App* parent, const std::string& name, const std::string& description,
                    Handler handler, const std::string& exitStatus = kExitStatus);
  enum class Count { kOne, kOptional, kOneOrMore, kAny };
  // An operand; `kind` says what it names, for completion (completion.h).
  static void operand(CLI::App* command, const std::string& name, const std::string& kind,
                      const std::string& description, Count count = Count::kOne);
  // --name VALUE; given more than once, a repeatable option keeps every value, another the last.
  static void option(CLI::App* command, const std::string& name, const std::string& kind,
                     const std::string& description, bool repeatable = false);
  static void flag(CLI::App* command, const std::string& name, const std::string& description);
  // When an action shows, where its item goes and its tooltip; with the --clear-... flags for
  // `edit`.
  static void fitOptions(CLI::App* command, bool edit);
  // A separator before the item, its theme icon and translated names; likewise.
  static void lookOptions(CLI::App* command, bool edit);
  struct Verb {
    const char* name;
    const char* description;
    Handler handler;
  };
  // Verbs of `parent` that take the same one operand and exit alike.
  void verbsOnOne(CLI::App* parent, std::initializer_list<Verb> verbs,
                  const std::string& exitStatus, const std::string& operandName,
                  const std::string& kind, const std::string& description);

  void addHostCommands();
  void addExtensionCommands();
  void addKitCommands();

  // The command or verb the command line named (the program itself when none).
  const CLI::App* chosen() const;
  // The chosen command's operands and options.
  static ParsedArguments argumentsOf(const CLI::App* chosen);
  int usageError(const CLI::ParseError& error) const;

  CLI::App app_{"Quoxel: your own actions in the file manager's menus.", "quoxel"};
  // Has no entry in handlers_: run recognizes it by this pointer.
  CLI::App* complete_ = nullptr;
  // Keyed by the address of the command inside app_, which keeps its subcommands alive. Commands
  // without a handler are absent; the parser insists on a verb for them.
  std::map<const CLI::App*, Handler> handlers_;
  // The parser holds references to these fields, so they must stay in place while app_ is in use.
  GlobalOptions options_;
};

// The formatter and help flag are set before any command is added because CLI11 copies them from
// parent to subcommand when the subcommand is made; set later, they would miss the commands
// already there.
CommandLine::CommandLine() {
  app_.formatter(std::make_shared<HelpFormatter>());
  app_.set_help_flag("-h,--help", "Show this help and exit");
  app_.set_version_flag("--version", "quoxel " QUOXEL_VERSION, "Show the version and exit");
  app_.add_flag("--verbose", options_.verbose, "Also print every log line on stderr");
  app_.add_option("--bundle", options_.bundlePath,
                  "Run as the extension bundle DIR (default: the one beside the program)")
      ->type_name("DIR");
  // Zero is allowed so that a bare quoxel parses; run then calls noCommand.
  app_.require_subcommand(0, 1);
  app_.footer(
      std::string("Without a command, quoxel shows the configuration and how to change it.\n"
                  "Run 'quoxel COMMAND --help' for a command's operands and options.\n") +
      kExitStatus);
  addHostCommands();
  addExtensionCommands();
  addKitCommands();
  // Hidden: `quoxel __complete WORD...` answers the shells' completion scripts.
  complete_ = app_.add_subcommand("__complete", "Completion candidates for shells")
                  ->group("")
                  ->prefix_command();
  // Removes the help flag inherited from the program, so that --help among the words to complete
  // stays a word and does not print help. The words are left for remaining().
  complete_->set_help_flag();
}

// Creates a command, sets what it would otherwise inherit from its parent or leave at CLI11's
// defaults, and records its handler. For folders, which has a handler, the verb is optional and
// folders alone lists; for defaults, which has none, a missing verb is a usage error.
CLI::App* CommandLine::command(CLI::App* parent, const std::string& name,
                               const std::string& description, Handler handler,
                               const std::string& exitStatus) {
  CLI::App* command = parent->add_subcommand(name, description);
  command->group("Commands");
  command->footer(exitStatus);
  // Options given before a verb belong to its command ("folders --json list").
  command->fallthrough();
  // One verb at most; a command without a handler of its own needs one.
  command->require_subcommand(handler ? 0 : 1, 1);
  if (handler) handlers_[command] = handler;
  return command;
}

void CommandLine::operand(CLI::App* command, const std::string& name, const std::string& kind,
                          const std::string& description, Count count) {
  // A name without dashes makes a positional in CLI11. No variable is bound, so the given text
  // stays in the option until argumentsOf reads it; the type name carries the kind.
  CLI::Option* operand = command->add_option(name, description)->type_name(kind);
  if (count == Count::kOne || count == Count::kOneOrMore) operand->required();
  if (count == Count::kOneOrMore || count == Count::kAny) {
    // This maximum stands for no limit. Whether the operand may be left out is decided by
    // required() alone, so kAny also accepts none.
    operand->expected(CLI::detail::expected_max_vector_size);
  }
}

// CLI11's default is to reject a second occurrence of a one-value option. With --name a --name b
// either policy here lets the line parse, and ParsedArguments::value answers b.
void CommandLine::option(CLI::App* command, const std::string& name, const std::string& kind,
                         const std::string& description, bool repeatable) {
  command->add_option("--" + name, description)
      ->type_name(kind)
      ->multi_option_policy(repeatable ? CLI::MultiOptionPolicy::TakeAll
                                       : CLI::MultiOptionPolicy::TakeLast);
}

// No value is read, so argumentsOf files it under flags, by its name alone.
void CommandLine::flag(CLI::App* command, const std::string& name, const std::string& description) {
  command->add_flag("--" + name, description);
}

// Shared by add-app, add-script and edit, so an option added here appears in all three and their
// functions have to handle it. Values stay text: --min abc gets past the parser and reaches the
// function as abc.
void CommandLine::fitOptions(CLI::App* command, bool edit) {
  option(command, "mime", "TYPE",
         "Show only when every item has this content type or a subtype of it (image/png, "
         "image/*, inode/directory); !TYPE excludes it; repeat for more",
         true);
  option(command, "pattern", "GLOB",
         "Show only when every item's name matches (*.jpg, IMG_*; case does not matter); !GLOB "
         "excludes; repeat for more",
         true);
  option(command, "min", "N", "Show only for at least N items");
  option(command, "max", "N", "Show only for at most N items");
  option(command, "requires", "PROGRAM",
         "Show only while PROGRAM (a name in PATH or an absolute path) exists; repeat for more",
         true);
  option(command, "submenu", "SUBMENU",
         "Put the item in this submenu: titles separated by / (Images/Convert)");
  option(command, "description", "TEXT", "The item's tooltip");
  option(command, "shortcut", "ACCEL",
         "A key that runs it on the selection, in GTK's syntax (<Control><Alt>j, F6)");
  // A new action has nothing stored to clear, so the add commands stop here.
  if (!edit) return;
  flag(command, "clear-conditions", "Show it for any items again (before the options above)");
  flag(command, "clear-submenu", "Put the item back in the menu itself");
  flag(command, "clear-description", "Remove the tooltip");
  flag(command, "clear-shortcut", "Remove the shortcut");
}

void CommandLine::lookOptions(CLI::App* command, bool edit) {
  flag(command, "separator-before",
       "Put a separator before the item (none before the first item of a menu)");
  option(command, "icon-name", "ICON",
         "The icon theme's icon NAME (image-x-generic) when the action has no icon of its own");
  // Repeatable, so one command can carry titles for several languages; each LANG=TEXT pair arrives
  // as one string, not yet split.
  option(command, "name-for", "LANG=TEXT",
         "The title under the language LANG (de, pt_BR), as gettext matches LANGUAGE and "
         "LC_MESSAGES; LANG= removes it; repeat for more",
         true);
  if (!edit) return;
  flag(command, "clear-separator-before", "No separator before the item");
  flag(command, "clear-icon-name", "No theme icon");
  flag(command, "clear-names-for", "Remove every translated title (before --name-for)");
}

// Creates one command per entry and gives it the operand. For folders this makes remove, enable
// and disable, each with a required PATH of kind FOLDER and the same exit status text.
void CommandLine::verbsOnOne(CLI::App* parent, std::initializer_list<Verb> verbs,
                             const std::string& exitStatus, const std::string& operandName,
                             const std::string& kind, const std::string& description) {
  for (const Verb& verb : verbs) {
    operand(command(parent, verb.name, verb.description, verb.handler, exitStatus), operandName,
            kind, description);
  }
}

void CommandLine::addHostCommands() {
  CLI::App* settings = command(
      &app_, "settings", "Show the options and the number of folders and actions", settingsCommand);
  flag(settings, "json", "Print the whole settings as JSON");

  // Has the same handler as its verb list, so folders and folders list do the same. Both declare
  // json, and argumentsOf merges the levels, so folders --json list and folders list --json give
  // the handler the same flags.
  CLI::App* folders =
      command(&app_, "folders", "The watched folders: their items get the menu (default: list)",
              foldersListCommand);
  flag(folders, "json", "Print the list as JSON");
  CLI::App* list = command(folders, "list", "List the watched folders", foldersListCommand);
  flag(list, "json", "Print the list as JSON");
  CLI::App* add = command(folders, "add", "Watch a folder", foldersAddCommand,
                          "Exit status: 0 added, 1 not a folder or already listed, 2 bad usage.");
  operand(add, "PATH", "DIR", "The folder");
  flag(add, "disabled", "Add it disabled");
  verbsOnOne(folders,
             {{"remove", "Stop watching a folder", foldersRemoveCommand},
              {"enable", "Enable a watched folder", foldersEnableCommand},
              {"disable", "Disable a watched folder", foldersDisableCommand}},
             "Exit status: 0 done, 1 not in the list or not saved, 2 bad usage.", "PATH", "FOLDER",
             "The folder, as listed");
  CLI::App* enabledPaths =
      command(folders, "enabled-paths", "The enabled folders' paths, as the extension watches them",
              foldersEnabledPathsCommand);
  flag(enabledPaths, "json", "Print them as a JSON array");

  CLI::App* actions =
      command(&app_, "actions", "The actions in the menu (default: list)", actionsListCommand);
  flag(actions, "json", "Print the list as JSON");
  flag(command(actions, "list", "List the actions", actionsListCommand), "json",
       "Print the list as JSON");
  flag(command(actions, "enabled", "List the enabled actions, as the menu shows them",
               actionsEnabledCommand),
       "json", "Print the list as JSON");
  constexpr char kAddStatus[] =
      "Prints the new action's UUID.\nExit status: 0 added, 1 unreadable file, an action that "
      "cannot run now (without --force) or not saved, 2 refused or bad usage.";
  constexpr char kScriptHelp[] =
      "The script; it finds the selected paths in QUOXEL_SELECTION_FILE (a file of paths, each "
      "ended by a NUL) and QUOXEL_SELECTED_FILE_PATHS (one a line)";
  // Used as the option's type name, so help prints --arguments joined|separate|per-item; the
  // parser does not check the value against it.
  constexpr char kArgumentsKind[] = "joined|separate|per-item";
  constexpr char kArgumentsHelp[] =
      "How the script gets the paths: joined (default: all in $1, separated by spaces), separate "
      "(each its own argument, \"$@\") or per-item (one run for each, in $1 and "
      "QUOXEL_ITEM_PATH, one after the other; a failure stops the rest)";
  constexpr char kRunInKind[] = "background|terminal|output";
  constexpr char kRunInHelp[] =
      "Where the script runs: background (default; a notice tells a failure), terminal (in your "
      "terminal, kept open until Enter) or output (in the background, then a window shows what "
      "it wrote and how it ended)";
  constexpr char kForceHelp[] =
      "Store it even when its application or shell cannot run now or its script has a syntax "
      "error";
  CLI::App* addApp =
      command(actions, "add-app", "Add an action that opens the selection with an application",
              actionsAddAppCommand, kAddStatus);
  operand(addApp, "APP_PATH", "FILE", "A program or a .desktop file");
  option(addApp, "name", "N", "The item's title (default: the application's name)");
  flag(addApp, "hides-others", "Hide the other applications when it opens");
  option(addApp, "icon", "FILE", "The item's icon (an image file)");
  fitOptions(addApp, false);
  lookOptions(addApp, false);
  flag(addApp, "force", kForceHelp);
  CLI::App* addScript =
      command(actions, "add-script", "Add an action that runs a shell script on the selection",
              actionsAddScriptCommand, kAddStatus);
  operand(addScript, "NAME", "NAME", "The item's title");
  option(addScript, "shell", "PROGRAM", "The shell that runs the script (/bin/sh, bash...)");
  option(addScript, "script", "TEXT", kScriptHelp);
  option(addScript, "script-file", "FILE", "Read the script from FILE");
  option(addScript, "icon", "FILE", "The item's icon (an image file)");
  option(addScript, "arguments", kArgumentsKind, kArgumentsHelp);
  option(addScript, "run-in", kRunInKind, kRunInHelp);
  fitOptions(addScript, false);
  lookOptions(addScript, false);
  flag(addScript, "force", kForceHelp);
  constexpr char kActionOperand[] = "The action: its UUID, its name or its position (actions list)";
  constexpr char kChangeStatus[] =
      "Exit status: 0 done, 1 no such action or not saved, 2 refused or bad usage.";
  verbsOnOne(actions,
             {{"enable", "Enable an action", actionsEnableCommand},
              {"disable", "Disable an action", actionsDisableCommand},
              {"remove", "Remove an action", actionsRemoveCommand}},
             kChangeStatus, "ACTION", "ACTION", kActionOperand);
  CLI::App* rename = command(actions, "rename", "Give an action another title",
                             actionsRenameCommand, kChangeStatus);
  // Declaration order is the order in positional: for rename 2 Resize, positional[0] is 2 and
  // positional[1] is Resize.
  operand(rename, "ACTION", "ACTION", kActionOperand);
  operand(rename, "NAME", "NAME", "The new title");
  CLI::App* move = command(actions, "move", "Move an action to another place in the menu",
                           actionsMoveCommand, kChangeStatus);
  operand(move, "ACTION", "ACTION", kActionOperand);
  operand(move, "POSITION", "POSITION", "Its place in the list, counting from 1");
  // Only ACTION is required. An option left out is also left out of ParsedArguments, so the
  // function can tell a property not mentioned from one set to an empty text.
  CLI::App* edit = command(actions, "edit", "Change what an action is and does", actionsEditCommand,
                           kChangeStatus);
  operand(edit, "ACTION", "ACTION", kActionOperand);
  option(edit, "name", "N", "The item's title");
  option(edit, "app", "APP_PATH", "The application (an application action)");
  option(edit, "shell", "PROGRAM", "The shell (a script action)");
  option(edit, "script", "TEXT", kScriptHelp);
  option(edit, "script-file", "FILE", "Read the script from FILE");
  option(edit, "icon", "FILE", "The item's icon (an image file)");
  flag(edit, "no-icon", "Use the standard icon");
  option(edit, "arguments", kArgumentsKind, kArgumentsHelp);
  option(edit, "run-in", kRunInKind, kRunInHelp);
  fitOptions(edit, true);
  flag(edit, "clear-run-in", "Run the script in the background again");
  lookOptions(edit, true);
  flag(edit, "force", kForceHelp);

  CLI::App* import = command(
      &app_, "import",
      "Add the actions of Nemo, Thunar, KDE service menus and FileManager-Actions (default: the "
      "user's own, from their standard places)",
      importCommand,
      "Prints what each action found becomes, or why it cannot be imported; a second import "
      "updates what it imported before.\nExit status: 0 done, 1 not saved, 2 bad usage.");
  // With kAny the operand may be absent, and the function then gets an empty positional list,
  // which stands for the user's own actions in their standard places.
  operand(import, "FILE", "PATH",
          "An action file (.nemo_action, uca.xml, .desktop) or a folder of them", Count::kAny);
  flag(import, "dry-run", "Only print what each action would become; change nothing");
  flag(import, "system", "Also read the actions the system provides");
  flag(import, "json", "Print the report as JSON");

  // Without a handler, defaults alone is refused and one of read, write and delete has to follow.
  CLI::App* defaults = command(&app_, "defaults", "Read and write stored settings by key", nullptr);
  CLI::App* read = command(defaults, "read", "Print every stored value, or the one under KEY",
                           defaultsReadCommand,
                           "Exit status: 0 printed, 1 nothing stored under KEY, 2 bad usage.");
  operand(read, "KEY", "KEY", "A key (showQuoxel, collapseContextMenu, folders, actions...)",
          Count::kOptional);
  CLI::App* write = command(defaults, "write", "Store one value under KEY (give one value option)",
                            defaultsWriteCommand);
  operand(write, "KEY", "KEY", "The key");
  // None of these four is marked required, so the parser also lets through a write with no value
  // or with several; the function sees which were given.
  option(write, "bool", "true|false", "A boolean");
  option(write, "json", "TEXT", "Data holding this JSON text (the folders and actions lists)");
  option(write, "data-file", "FILE", "Data read from FILE");
  option(write, "string", "TEXT", "A string");
  operand(command(defaults, "delete", "Remove the value under KEY", defaultsDeleteCommand), "KEY",
          "KEY", "The key");

  operand(command(&app_, "notify", "Post a notification to the running extensions", notifyCommand,
                  "Exit status: 0 posted, 1 no session bus, 2 bad usage."),
          "NAME", "FolderDidUpdate|ActionDidUpdate", "FolderDidUpdate or ActionDidUpdate");
}

void CommandLine::addExtensionCommands() {
  CLI::App* menu = command(
      &app_, "menu", "Show the menu a file manager gets for a selection or folder", menuCommand,
      "Exit status: 0 shown (and chosen), 1 no such item to choose or the chosen command failed "
      "(the runner turned it down included), 2 bad usage.");
  option(menu, "kind", "items|background|sidebar|toolbar",
         "The context menu of items (default), of a folder's background, the sidebar's or the "
         "toolbar button's (or 0, 1, 2, 3)");
  // Repeats are kept in the order given: --select /w/b --select /w/a reaches the function as /w/b,
  // then /w/a.
  option(menu, "select", "PATH", "A selected item (repeat for more)", true);
  option(menu, "target", "DIR", "The folder shown");
  flag(menu, "json", "Print the menu as JSON");
  // The path arrives as one string: 2/0 names the first item in the submenu of the third item.
  option(menu, "choose", "I[/J...]",
         "Then choose item I (or item J of its submenu, and so on down), counting from 0 as the "
         "listing's [I] and [I/J] show, and wait");

  flag(command(&app_, "toolbar", "Show the toolbar button a file manager gets", toolbarCommand),
       "json", "Print it as JSON");
  command(&app_, "watch", "Print the watched folders as the extension follows them, until ^C",
          watchCommand);
}

void CommandLine::addKitCommands() {
  // Like defaults, runner and extension only group verbs: they have no handler and cannot be run
  // alone.
  CLI::App* runner =
      command(&app_, "runner", "The runner script that script actions run through", nullptr);
  command(runner, "path", "Print where the runner script belongs", runnerPathCommand);
  CLI::App* install = command(runner, "install", "Install the runner script", runnerInstallCommand,
                              "Without --folder and without a terminal it goes into the proposed "
                              "folder.\nExit status: 0 installed, 1 not installed, 2 bad usage.");
  option(install, "folder", "DIR", "Answer the folder question with DIR");
  command(runner, "check", "Print whether the runner script is installed", runnerCheckCommand,
          "Prints true, false, or outdated (an older runner.sh: usable; install again to update "
          "it).\nExit status: 0 installed, 1 not installed, 2 bad usage.");

  // At least one path is required, and the function gets all of them in positional.
  operand(command(&app_, "blacklist", "Print whether each application is one Quoxel refuses",
                  blacklistCommand),
          "PATH", "FILE", "Applications' paths", Count::kOneOrMore);

  CLI::App* extension = command(&app_, "extension", "The file-manager extension", nullptr);
  command(extension, "status", "Print where the extension is installed and enabled",
          extensionStatusCommand,
          "Exit status: 0 enabled in some file manager, 1 in none, 2 bad usage.");
  command(extension, "preferences", "Show where to enable the extension",
          extensionPreferencesCommand);
  command(&app_, "open-host", "Open the settings window (the host application)", openHostCommand);
  operand(command(&app_, "add-folder", "Ask for a folder to watch, as the menu's item does",
                  addFolderCommand),
          "PATH", "DIR", "The folder to start from", Count::kOptional);
  flag(command(&app_, "overview", "Show the configuration and how to change it", overviewCommand),
       "wait", "Then wait for Enter (for a terminal window of its own)");
}

// Without arguments get_subcommands returns the commands that were parsed, not those that exist.
// One verb at most is allowed at each level, so taking the first follows the whole line: folders
// add /w leads from the program to folders to add. After a parse error it stops at the deepest
// command reached, which usageError uses.
const CLI::App* CommandLine::chosen() const {
  const CLI::App* chosen = &app_;
  while (!chosen->get_subcommands().empty()) chosen = chosen->get_subcommands().front();
  return chosen;
}

ParsedArguments CommandLine::argumentsOf(const CLI::App* chosen) {
  ParsedArguments arguments;
  // From the verb up to the command: the program's own options are the global ones.
  std::vector<const CLI::App*> levels;
  for (const CLI::App* level = chosen; level->get_parent(); level = level->get_parent()) {
    // Inserting at the front puts the command before its verb, so for folders --json list the
    // levels are folders, then list, and the options of folders are collected first.
    levels.insert(levels.begin(), level);
  }
  for (const CLI::App* level : levels) {
    for (const CLI::Option* option : level->get_options()) {
      // Options not given are left out, which is what lets has() answer whether one was.
      if (option->count() == 0 || option == level->get_help_ptr()) continue;
      const std::vector<std::string>& given = option->results();
      if (option->get_positional()) {
        arguments.positional.insert(arguments.positional.end(), given.begin(), given.end());
      } else if (option->get_type_size() == 0) {
        arguments.flags.insert(option->get_single_name());
      } else {
        std::vector<std::string>& values = arguments.values[option->get_single_name()];
        values.insert(values.end(), given.begin(), given.end());
      }
    }
  }
  return arguments;
}

// Turns a parse error into one line on stderr in Quoxel's wording and returns the usage exit code.
// For quoxel folders lst it prints: quoxel: unknown command lst (see 'quoxel folders --help').
int CommandLine::usageError(const CLI::ParseError& error) const {
  const CLI::App* level = chosen();
  std::string help = level->get_name();
  for (const CLI::App* above = level->get_parent(); above; above = above->get_parent()) {
    help = above->get_name() + " " + help;
  }
  // CLI11 reports an unknown command as an argument it did not expect, or a missing one.
  std::string message = error.what();
  const std::vector<std::string> extra = app_.remaining(true);
  // An unmatched word counts as a command name only where a command could stand: it must not look
  // like an option, and the level reached must have subcommands. The empty filter makes
  // get_subcommands return every existing subcommand, unlike the call in chosen.
  if (!extra.empty() && !extra.front().starts_with("-") && !level->get_subcommands({}).empty()) {
    message = "unknown command " + extra.front();
  } else if (message == "A subcommand is required") {
    // Depends on CLI11's exact wording; a message worded otherwise would go on to the next test.
    message = "a command is required";
  } else if (message.size() > 1 && std::isupper(message[0]) && std::islower(message[1])) {
    // Lower-cases the sentence's first letter but spares names in capitals: in PATH is required
    // the second letter is a capital too, so the message stays as it is.
    message[0] = static_cast<char>(std::tolower(message[0]));
  }
  return fail(message + " (see '" + help + " --help')", kExitUsage);
}

// Parses, then hands over to one of three ends: the page without a command, shell completion, or
// the chosen command's function, whose result becomes the exit code.
int CommandLine::run(int argc, char** argv) {
  // CLI::Success derives from ParseError, so it has to be caught first; otherwise --help would be
  // reported as bad usage.
  try {
    app_.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return app_.exit(done);
  } catch (const CLI::ParseError& error) {
    return usageError(error);
  }
  // An empty path must stay empty, as it means the bundle is looked for from the program.
  if (!options_.bundlePath.empty()) options_.bundlePath = absolutePath(options_.bundlePath);
  const CLI::App* chosen = this->chosen();
  if (chosen == &app_) return noCommand(options_);
  if (chosen == complete_) {
    // Completion gets the raw words and the whole command tree, not parsed arguments.
    CliContext context(options_, {});
    return completeCommand(context, app_, complete_->remaining());
  }
  CliContext context(options_, argumentsOf(chosen));
  // at() finds an entry: a command without a handler requires a verb, so the parser rejects a line
  // that ends on one.
  return handlers_.at(chosen)(context);
}

}  // namespace

// The temporary lives until run returns, which keeps the parser and the options it writes to alive
// for the whole command.
int runCommandLine(int argc, char** argv) { return CommandLine().run(argc, argv); }

}  // namespace quoxel::cli
