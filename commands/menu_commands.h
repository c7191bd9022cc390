#ifndef QUOXEL_COMMANDS_MENU_COMMANDS_H_
#define QUOXEL_COMMANDS_MENU_COMMANDS_H_

#include "base/menu.h"
#include "extension/quoxel_sync.h"

namespace quoxel {

// The menu commands, run for the item `sender` of a menu of `sync` built for `context`. Each
// returns at once; outcomes arrive on worker threads, and `done`, when given, hears the outcome
// once it is known.
void openApplication(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
                     CommandCompletion done = {});
void openScript(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
                CommandCompletion done = {});
void presentConfig(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
                   CommandCompletion done = {});
void addFolder(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
               CommandCompletion done = {});

// Delivers `item`'s command to `sync`, as a host does when the user chooses the item of a menu
// built for `context`. An item without a command does nothing. Returns at once; outcomes arrive
// on worker threads, and `done`, when given, hears the command's outcome (at once for an item
// without a command).
void performMenuCommand(QuoxelSync& sync, const MenuItem& item, const MenuContext& context,
                        CommandCompletion done = {});

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_MENU_COMMANDS_H_
