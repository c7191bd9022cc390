// The loader functions Nemo looks up in its extension modules.
#include <libnemo-extension/nemo-extension-types.h>

#include "frontends/nemo/nemo_menu_provider.h"

namespace {
GType types[1];
}

extern "C" {

__attribute__((visibility("default"))) void nemo_module_initialize(GTypeModule* module) {
  types[0] = quoxel::registerNemoMenuProvider(module);
}

__attribute__((visibility("default"))) void nemo_module_shutdown(void) {}

__attribute__((visibility("default"))) void nemo_module_list_types(const GType** list, int* count) {
  *list = types;
  *count = 1;
}

}  // extern "C"
