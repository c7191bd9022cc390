#ifndef QUOXEL_FRONTENDS_NEMO_NEMO_MENU_PROVIDER_H_
#define QUOXEL_FRONTENDS_NEMO_NEMO_MENU_PROVIDER_H_

#include <glib-object.h>

namespace quoxel {

// Registers Quoxel's NemoMenuProvider type with `module` and returns it.
GType registerNemoMenuProvider(GTypeModule* module);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_NEMO_NEMO_MENU_PROVIDER_H_
