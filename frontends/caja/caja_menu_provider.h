#ifndef QUOXEL_FRONTENDS_CAJA_CAJA_MENU_PROVIDER_H_
#define QUOXEL_FRONTENDS_CAJA_CAJA_MENU_PROVIDER_H_

#include <glib-object.h>

namespace quoxel {

// Registers Quoxel's CajaMenuProvider type (context menus and the toolbar button) with `module`
// and returns it.
GType registerCajaMenuProvider(GTypeModule* module);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_CAJA_CAJA_MENU_PROVIDER_H_
