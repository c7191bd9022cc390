// The loader functions Nautilus looks up in its extension modules.
#include "frontends/nautilus/nautilus_extension.h"
#include "frontends/nautilus/nautilus_menu_provider.h"

namespace {
GType types[1];
}

extern "C" {

__attribute__((visibility("default"))) void nautilus_module_initialize(GTypeModule* module) {
  types[0] = quoxel::registerNautilusMenuProvider(module);
}

__attribute__((visibility("default"))) void nautilus_module_shutdown(void) {}

__attribute__((visibility("default"))) void nautilus_module_list_types(const GType** list,
                                                                       int* count) {
  *list = types;
  *count = 1;
}

}  // extern "C"
