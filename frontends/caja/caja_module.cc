// The loader functions Caja looks up in its extension modules.
#include <libcaja-extension/caja-extension-types.h>

#include "frontends/caja/caja_menu_provider.h"

namespace {
GType types[1];
}

extern "C" {

__attribute__((visibility("default"))) void caja_module_initialize(GTypeModule* module) {
  types[0] = quoxel::registerCajaMenuProvider(module);
}

__attribute__((visibility("default"))) void caja_module_shutdown(void) {}

__attribute__((visibility("default"))) void caja_module_list_types(const GType** list, int* count) {
  *list = types;
  *count = 1;
}

}  // extern "C"
