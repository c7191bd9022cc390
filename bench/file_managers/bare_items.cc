// The control of the file-manager benchmark: an extension that gives the file manager
// QUOXEL_BENCH_ACTIONS new plain items for every file menu (the icon QUOXEL_BENCH_ICON on each)
// and does nothing else, so the file manager's own cost of that many extension items shows.
// Built once for Nautilus (BARE_NAUTILUS) and once for Caja.
#include <cstdlib>
#include <string>

#ifdef BARE_NAUTILUS
#include "frontends/nautilus/nautilus_extension.h"
#define BARE(name) nautilus_##name
#define BARE_TYPE(name) NAUTILUS_##name
#define BARE_WINDOW_ARGUMENT
using BareProvider = NautilusMenuProvider;
using BareProviderInterface = NautilusMenuProviderInterface;
#else
#include <libcaja-extension/caja-extension-types.h>
#include <libcaja-extension/caja-menu-provider.h>
#define BARE(name) caja_##name
#define BARE_TYPE(name) CAJA_##name
#define BARE_WINDOW_ARGUMENT GtkWidget*,
using BareProvider = CajaMenuProvider;
using BareProviderInterface = CajaMenuProviderIface;
#endif

namespace {

GType types[1];

GList* fileItems(BareProvider*, BARE_WINDOW_ARGUMENT GList*) {
  const char* count = std::getenv("QUOXEL_BENCH_ACTIONS");
  const char* icon = std::getenv("QUOXEL_BENCH_ICON");
  GList* items = nullptr;
  for (int index = count ? std::atoi(count) : 0; index-- > 0;) {
    const std::string name = "bare-" + std::to_string(index);
    const std::string label = "Bench " + std::to_string(index);
    items = g_list_prepend(items,
                           BARE(menu_item_new)(name.c_str(), label.c_str(), label.c_str(), icon));
  }
  return items;
}

void initProvider(gpointer iface, gpointer) {
  static_cast<BareProviderInterface*>(iface)->get_file_items = fileItems;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void BARE(module_initialize)(GTypeModule* module) {
  static const GTypeInfo info = {sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                                 sizeof(GObject),      0,       nullptr, nullptr};
  static const GInterfaceInfo provider = {initProvider, nullptr, nullptr};
  types[0] = g_type_module_register_type(module, G_TYPE_OBJECT, "QuoxelBenchBareProvider", &info,
                                         GTypeFlags(0));
  g_type_module_add_interface(module, types[0], BARE_TYPE(TYPE_MENU_PROVIDER), &provider);
}

__attribute__((visibility("default"))) void BARE(module_shutdown)(void) {}

__attribute__((visibility("default"))) void BARE(module_list_types)(const GType** list,
                                                                    int* count) {
  *list = types;
  *count = 1;
}

}  // extern "C"
