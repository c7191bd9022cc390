/*
 * Routes a chosen menu item to the function for its command, handing the completion over to that
 * one branch, which then answers for the outcome.
 */
#include "commands/menu_commands.h"

namespace quoxel {

void performMenuCommand(QuoxelSync& sync, const MenuItem& item, const MenuContext& context,
                        CommandCompletion done) {
  switch (item.command) {
    case MenuCommand::kOpenApplication:
      return openApplication(sync, item, context, std::move(done));
    case MenuCommand::kOpenScript:
      return openScript(sync, item, context, std::move(done));
    case MenuCommand::kPresentConfig:
      return presentConfig(sync, item, context, std::move(done));
    case MenuCommand::kAddFolder:
      return addFolder(sync, item, context, std::move(done));
    case MenuCommand::kNone:
      // No command counts as success: `done` hears nullopt, meaning no error.
      return complete(done, std::nullopt);
  }
}

}  // namespace quoxel
