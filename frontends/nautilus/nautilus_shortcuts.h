#ifndef QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_SHORTCUTS_H_
#define QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_SHORTCUTS_H_

#include <optional>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// The actions' shortcuts in Nautilus: each stored shortcut is an accelerator of Nautilus'
// application (an "app." action, as Nautilus binds its own keys), and pressing it runs the action
// it belongs to on the selection shown in the active window (its view's selection model), when
// that action shows there, or on the folder shown when nothing is selected. A
// shortcut Nautilus binds itself stays Nautilus' (logged). Main thread.

// Binds the enabled actions' shortcuts, unbinding those no longer stored, and keeps `context`
// as the last one asked for at `place` (the selection or the folder of a key pressed where no
// shown selection can be found). Called on every menu request: Nautilus asks again whenever the
// selection or the settings change.
void bindNautilusShortcuts(MenuPlace place, const std::optional<MenuContext>& context);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_SHORTCUTS_H_
