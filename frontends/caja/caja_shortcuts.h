#ifndef QUOXEL_FRONTENDS_CAJA_CAJA_SHORTCUTS_H_
#define QUOXEL_FRONTENDS_CAJA_CAJA_SHORTCUTS_H_

#include <gtk/gtk.h>

#include <optional>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// The actions' shortcuts in Caja. Caja asks its menu providers again, with the window, whenever
// the selection in a window changes, and binds no keys to their items: each window gets an accel
// group of Quoxel's own holding the enabled actions' shortcuts, and a key pressed there runs its
// action on the window's selection as last asked for (or on its folder, with nothing selected),
// when that action shows there. A key Caja binds itself (its accel map) stays Caja's (logged).
// Main thread.

// Keeps `context` as `window`'s last at `place` and binds the shortcuts in `window`, unbinding
// those no longer stored.
void bindCajaShortcuts(GtkWidget* window, MenuPlace place,
                       const std::optional<MenuContext>& context);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_CAJA_CAJA_SHORTCUTS_H_
