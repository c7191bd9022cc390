#ifndef QUOXEL_FRONTENDS_CLI_COMMANDS_H_
#define QUOXEL_FRONTENDS_CLI_COMMANDS_H_

#include <string>

#include "extension/quoxel_sync.h"
#include "frontends/cli/cli_context.h"
#include "platform/menu.h"

namespace quoxel::cli {

// The subcommands; each returns the exit code. Errors are one line on stderr.

// Host side (host_commands.cc): editing the shared settings as the host application does.
int settingsCommand(CliContext& context);
int foldersCommand(CliContext& context);
int actionsCommand(CliContext& context);
int defaultsCommand(CliContext& context);
int notifyCommand(CliContext& context);

// Extension side (extension_commands.cc): the menus, toolbar button and watched folders a file
// manager gets from the extension.
int menuCommand(CliContext& context);
int toolbarCommand(CliContext& context);
int watchCommand(CliContext& context);

// Kit (kit_commands.cc): what the host application asks of the shared code.
int runnerCommand(CliContext& context);
int blacklistCommand(CliContext& context);
int extensionCommand(CliContext& context);
int openHostCommand(CliContext& context);
int addFolderCommand(CliContext& context);
// Delivers item I (or J of its submenu) of `menu` to `sync` and waits for every outcome.
int chooseMenuItem(CliContext& context, QuoxelSync& sync, const Menu& menu,
                   const std::string& choice);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_COMMANDS_H_
