#ifndef QUOXEL_FRONTENDS_CLI_COMMANDS_H_
#define QUOXEL_FRONTENDS_CLI_COMMANDS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu.h"
#include "extension/quoxel_sync.h"
#include "frontends/cli/cli_context.h"
#include "model/action_model.h"
#include "model/folder_model.h"

namespace quoxel::cli {

// The commands, one function for each command or verb of the command line (command_line.cc
// names them and their operands and options); each reads context.arguments() and returns the
// exit code. Errors are one line on stderr.

// Host side (settings_commands.cc): editing the shared settings as the host application does.
int settingsCommand(CliContext& context);
int foldersListCommand(CliContext& context);          // [--json]
int foldersEnabledPathsCommand(CliContext& context);  // [--json]
int foldersAddCommand(CliContext& context);           // PATH [--disabled]
int foldersRemoveCommand(CliContext& context);        // PATH
int foldersEnableCommand(CliContext& context);        // PATH
int foldersDisableCommand(CliContext& context);       // PATH
int actionsListCommand(CliContext& context);          // [--json]
int actionsEnabledCommand(CliContext& context);       // [--json]
int actionsAddAppCommand(CliContext& context);  // APP_PATH [--name N] [--hides-others] [--icon F]
int actionsAddScriptCommand(CliContext& context);  // NAME --shell S (--script T|--script-file F)
// ACTION is a UUID, a name no other action has, or a position in the list counting from 1.
int actionsEnableCommand(CliContext& context);   // ACTION
int actionsDisableCommand(CliContext& context);  // ACTION
int actionsRemoveCommand(CliContext& context);   // ACTION
int actionsRenameCommand(CliContext& context);   // ACTION NAME
int actionsMoveCommand(CliContext& context);     // ACTION POSITION
// ACTION [--name N] [--app P] [--shell S] [--script T|--script-file F] [--icon F|--no-icon]
int actionsEditCommand(CliContext& context);
// [--dry-run] [--system] [--json] [FILE|FOLDER...]: actions of other file managers
// (import_command.cc).
int importCommand(CliContext& context);
// Edits the stored actions as every actions command does (strict read, one atomic step against
// other writers, ActionDidUpdate after); `edit` returns an exit code, the list is stored only
// for kExitSuccess.
int editStoredActions(CliContext& context,
                      const std::function<int(std::vector<ActionModel>&)>& edit);
int defaultsReadCommand(CliContext& context);    // [KEY]
int defaultsWriteCommand(CliContext& context);   // KEY (--bool B|--json T|--data-file F|--string S)
int defaultsDeleteCommand(CliContext& context);  // KEY
int notifyCommand(CliContext& context);          // NAME
// The tables of `folders list` and `actions list` on stdout, each line after `indent`; the
// actions are the stored list, of which `enabledOnly` shows the enabled ones.
void printFolderTable(const std::vector<FolderModel>& folders, std::string_view indent);
void printActionTable(const std::vector<ActionModel>& actions, std::string_view indent,
                      bool enabledOnly = false);

// Extension side (extension_commands.cc): the menus, toolbar button and watched folders a file
// manager gets from the extension.
int menuCommand(CliContext& context);
int toolbarCommand(CliContext& context);
int watchCommand(CliContext& context);

// Kit (kit_commands.cc): what the host application asks of the shared code.
int runnerPathCommand(CliContext& context);
int runnerInstallCommand(CliContext& context);  // [--folder DIR]
int runnerCheckCommand(CliContext& context);
int blacklistCommand(CliContext& context);  // PATH...
int extensionStatusCommand(CliContext& context);
int extensionPreferencesCommand(CliContext& context);
int openHostCommand(CliContext& context);
// Opens the host application (the settings window); false when it could not be started.
bool showSettingsWindow(CliContext& context);
int addFolderCommand(CliContext& context);  // [PATH]
// Delivers item I (or J of its submenu) of `menu`, built for `menuContext`, to `sync` and waits
// for every outcome.
int chooseMenuItem(CliContext& context, QuoxelSync& sync, const Menu& menu,
                   const MenuContext& menuContext, const std::string& choice);

// Overview (overview_command.cc): the configuration and the commands that change it.
// `overview [--wait]`: prints it; --wait then asks for Enter, for a terminal window of its own.
int overviewCommand(CliContext& context);
// The program started without a command: from a terminal, or without a display, prints the
// overview; otherwise (started from the desktop) opens the settings window, or, when that cannot
// be started, shows the overview in a new terminal window running `program [global options]
// overview --wait`, and prints it when no terminal emulator can be started either.
int noCommand(const GlobalOptions& options);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_COMMANDS_H_
