#ifndef QUOXEL_FRONTENDS_CLI_EXTENSION_COMMANDS_H_
#define QUOXEL_FRONTENDS_CLI_EXTENSION_COMMANDS_H_

#include <memory>

#include "extension/quoxel_sync.h"
#include "frontends/cli/cli_context.h"

namespace quoxel::cli {

// The extension side of the command: `menu`, `toolbar` and `watch` run the extension exactly as
// a file manager does, as the extension bundle named by --bundle or else the one beside the
// program (<program folder>/../PlugIns/QuoxelSync.appex).

// The platform the extension runs in: `context`'s, as the extension bundle. Must be asked for
// before anything else makes `context`'s platform.
Platform& extensionPlatform(CliContext& context);

// Starts the extension in `context`'s platform (the launch line, the watched folders, the
// FolderDidUpdate subscription). Commands that deliver a menu item's command after `menu` built
// the menu use the extension made here.
std::unique_ptr<QuoxelSync> startExtension(CliContext& context);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_EXTENSION_COMMANDS_H_
