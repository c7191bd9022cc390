// The quoxel command: global options, then one subcommand from the table below; without one,
// the overview of the configuration.
#include <iostream>
#include <string_view>

#include "frontends/cli/commands.h"

namespace {

using quoxel::cli::CliContext;

struct Command {
  std::string_view name;
  int (*run)(CliContext&);
  std::string_view usage;
};

constexpr Command kCommands[] = {
    {"settings", quoxel::cli::settingsCommand, "settings [--json]"},
    {"folders", quoxel::cli::foldersCommand,
     "folders list [--json] | add PATH [--disabled] | remove PATH | enable PATH | disable PATH | "
     "enabled-paths [--json]"},
    {"actions", quoxel::cli::actionsCommand,
     "actions list [--json] | add-app APP_PATH [--name N] [--hides-others] [--icon FILE] "
     "[--force] | "
     "add-script NAME --shell SHELL (--script TEXT | --script-file F) [--icon FILE] | "
     "enable UUID | disable UUID | remove UUID | enabled [--json]"},
    {"defaults", quoxel::cli::defaultsCommand,
     "defaults read [KEY] | write KEY (--bool true|false | --json TEXT | --data-file F | "
     "--string S) | delete KEY"},
    {"notify", quoxel::cli::notifyCommand, "notify NAME"},
    {"menu", quoxel::cli::menuCommand,
     "menu [--kind 0|1|2|3] [--select PATH]... [--target PATH] [--json] [--choose I[/J]]"},
    {"toolbar", quoxel::cli::toolbarCommand, "toolbar [--json]"},
    {"watch", quoxel::cli::watchCommand, "watch"},
    {"runner", quoxel::cli::runnerCommand, "runner path | install [--folder DIR] | check"},
    {"blacklist", quoxel::cli::blacklistCommand, "blacklist PATH..."},
    {"extension", quoxel::cli::extensionCommand, "extension status | preferences"},
    {"open-host", quoxel::cli::openHostCommand, "open-host"},
    {"add-folder", quoxel::cli::addFolderCommand, "add-folder [PATH]"},
    {"overview", quoxel::cli::overviewCommand, "overview [--wait]"},
};

int printUsage(std::ostream& out) {
  out << "usage: quoxel [--verbose] [--bundle DIR] COMMAND ...\n";
  for (const Command& command : kCommands) out << "  quoxel " << command.usage << "\n";
  return quoxel::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  quoxel::cli::GlobalOptions options;
  int next = 1;
  for (; next < argc; ++next) {
    std::string_view word = argv[next];
    if (word == "--verbose") {
      options.verbose = true;
    } else if (word == "--bundle") {
      if (next + 1 == argc) return quoxel::cli::fail("option --bundle needs a value", 2);
      options.bundlePath = quoxel::cli::absolutePath(argv[++next]);
    } else if (word == "--help" || word == "-h") {
      printUsage(std::cout);
      return quoxel::cli::kExitSuccess;
    } else {
      break;
    }
  }
  if (next == argc) return quoxel::cli::noCommand(options);
  std::string_view name = argv[next];
  for (const Command& command : kCommands) {
    if (command.name == name) {
      CliContext context(options, std::vector<std::string>(argv + next + 1, argv + argc));
      return command.run(context);
    }
  }
  std::cerr << "quoxel: unknown command " << name << "\n";
  return printUsage(std::cerr);
}
