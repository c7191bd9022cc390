// The loader functions Thunar looks up in its extension modules.

#include "frontends/thunar/thunar_menu_provider.h"

namespace {
GType types[1];
}

extern "C" {

__attribute__((visibility("default"))) void thunar_extension_initialize(
    ThunarxProviderPlugin* plugin) {
  // The core and its threads live as long as the process: the module must never be unloaded.
  thunarx_provider_plugin_set_resident(plugin, TRUE);
  types[0] = quoxel::registerThunarMenuProvider(plugin);
}

__attribute__((visibility("default"))) void thunar_extension_shutdown(void) {}

__attribute__((visibility("default"))) void thunar_extension_list_types(const GType** list,
                                                                        gint* count) {
  *list = types;
  *count = 1;
}

}  // extern "C"
