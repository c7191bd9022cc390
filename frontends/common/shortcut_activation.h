#ifndef QUOXEL_FRONTENDS_COMMON_SHORTCUT_ACTIVATION_H_
#define QUOXEL_FRONTENDS_COMMON_SHORTCUT_ACTIVATION_H_

#include <string>
#include <vector>

#include "frontends/common/quoxel_core.h"
#include "model/keyboard_shortcut.h"

namespace quoxel {

// What the modules that bind the actions' shortcuts to keys of their own share. Main thread.

// The shortcuts of the enabled actions that parse, each once, in gtkAcceleratorText's spelling.
std::vector<std::string> storedShortcuts(QuoxelCore& core);

// Runs the action `shortcut` belongs to on `context`, when its item is in the menu of `kind`
// built for `context` (in a submenu too): an action that does not show there does not run.
// Returns whether one ran.
bool runShortcut(QuoxelCore& core, MenuKind kind, const MenuContext& context,
                 const KeyboardShortcut& shortcut);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_SHORTCUT_ACTIVATION_H_
