#ifndef QUOXEL_FRONTENDS_THUNAR_THUNAR_MENU_PROVIDER_H_
#define QUOXEL_FRONTENDS_THUNAR_THUNAR_MENU_PROVIDER_H_

#include <gtk/gtk.h>

// thunarx-provider-plugin.h declares its functions without C linkage.
extern "C" {
#include <thunarx/thunarx.h>
}

namespace quoxel {

// Registers Quoxel's ThunarxMenuProvider type (the file and folder context menus) with `plugin`
// and returns it.
GType registerThunarMenuProvider(ThunarxProviderPlugin* plugin);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_THUNAR_THUNAR_MENU_PROVIDER_H_
