#include "actions/perform_menu_command.h"

namespace quoxel {

void performMenuCommand(QuoxelSync& sync, const MenuItem& item) {
  switch (item.command) {
    case MenuCommand::kOpenApplication:
      sync.openApplication(item);
      return;
    case MenuCommand::kOpenScript:
      sync.openScript(item);
      return;
    case MenuCommand::kPresentConfig:
      sync.presentConfig(item);
      return;
    case MenuCommand::kAddFolder:
      sync.addFolder(item);
      return;
    case MenuCommand::kNone:
      return;
  }
}

}  // namespace quoxel
