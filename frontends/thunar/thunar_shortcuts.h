#ifndef QUOXEL_FRONTENDS_THUNAR_THUNAR_SHORTCUTS_H_
#define QUOXEL_FRONTENDS_THUNAR_THUNAR_SHORTCUTS_H_

#include <glib.h>

namespace quoxel {

// The actions' shortcuts in Thunar. On every key press in a window Thunar asks its menu
// providers for the items of the selection (or of the folder shown, with nothing selected) and
// runs the one whose accelerator path "<Actions>/ThunarActions/NAME" has that key in GTK's accel
// map, the way its own custom actions get keys. So each answer puts the shortcuts of its
// top-level items under their names there, and takes them from names that no longer have one.
// A key Thunar's own accel map holds stays Thunar's (logged). Returns `items`. Main thread.
GList* bindThunarShortcuts(GList* items);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_THUNAR_THUNAR_SHORTCUTS_H_
