#ifndef QUOXEL_ACTIONS_PERFORM_MENU_COMMAND_H_
#define QUOXEL_ACTIONS_PERFORM_MENU_COMMAND_H_

#include "extension/quoxel_sync.h"
#include "platform/menu.h"

namespace quoxel {

// Delivers `item`'s command to `sync`, as a host does when the user chooses the item. An item
// without a command does nothing. Returns at once; outcomes arrive on worker threads, and
// `done`, when given, hears the command's outcome (at once for an item without a command).
void performMenuCommand(QuoxelSync& sync, const MenuItem& item, CommandCompletion done = {});

}  // namespace quoxel

#endif  // QUOXEL_ACTIONS_PERFORM_MENU_COMMAND_H_
