/*
 * Routes a chosen item to the QuoxelSync method for its command and passes `done` along. The
 * switch has no default, so a new command needs its own case for `done` to be called.
 */
#include "actions/perform_menu_command.h"

namespace quoxel {

void performMenuCommand(QuoxelSync& sync, const MenuItem& item, CommandCompletion done) {
  switch (item.command) {
    case MenuCommand::kOpenApplication:
      return sync.openApplication(item, std::move(done));
    case MenuCommand::kOpenScript:
      return sync.openScript(item, std::move(done));
    case MenuCommand::kPresentConfig:
      return sync.presentConfig(item, std::move(done));
    case MenuCommand::kAddFolder:
      return sync.addFolder(item, std::move(done));
    case MenuCommand::kNone:
      return complete(done, std::nullopt);
  }
}

}  // namespace quoxel
