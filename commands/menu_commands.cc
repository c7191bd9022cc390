#include "commands/menu_commands.h"

namespace quoxel {

void performMenuCommand(QuoxelSync& sync, const MenuItem& item, CommandCompletion done) {
  switch (item.command) {
    case MenuCommand::kOpenApplication:
      return openApplication(sync, item, std::move(done));
    case MenuCommand::kOpenScript:
      return openScript(sync, item, std::move(done));
    case MenuCommand::kPresentConfig:
      return presentConfig(sync, item, std::move(done));
    case MenuCommand::kAddFolder:
      return addFolder(sync, item, std::move(done));
    case MenuCommand::kNone:
      return complete(done, std::nullopt);
  }
}

}  // namespace quoxel
