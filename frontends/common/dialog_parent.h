#ifndef QUOXEL_FRONTENDS_COMMON_DIALOG_PARENT_H_
#define QUOXEL_FRONTENDS_COMMON_DIALOG_PARENT_H_

#include <glib-object.h>

namespace quoxel {

// The file manager's window that last asked for a menu: an alert about a chosen item belongs to
// it. Kept weakly (a closed window is forgotten). Main thread.

// Remembers `window` (any widget of the window); null is ignored.
void rememberDialogParent(GObject* window);

// A new reference to the remembered widget, or null when none is known or it is gone.
GObject* dialogParent();

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_DIALOG_PARENT_H_
