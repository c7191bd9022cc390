#ifndef QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_MENU_PROVIDER_H_
#define QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_MENU_PROVIDER_H_

#include <glib-object.h>

namespace quoxel {

// Registers Quoxel's NautilusMenuProvider type with `module` and returns it.
GType registerNautilusMenuProvider(GTypeModule* module);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_MENU_PROVIDER_H_
