#include "frontends/nemo/nemo_menu_provider.h"

#include <libnemo-extension/nemo-menu-provider.h>

#include "frontends/common/file_selection.h"
#include "frontends/common/gtk3/gtk3_alert_dialog.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/toolkit_items.h"

namespace quoxel {
namespace {

struct NemoToolkit {
  using Item = NemoMenuItem;
  using Menu = NemoMenu;
  static Item* newItem(const char* name, const char* label, const char* tip, const char* icon) {
    return nemo_menu_item_new(name, label, tip, icon);
  }
  static Menu* newMenu() { return nemo_menu_new(); }
  static void append(Menu* menu, Item* item) { nemo_menu_append_item(menu, item); }
  static void setSubmenu(Item* item, Menu* menu) { nemo_menu_item_set_submenu(item, menu); }
};

GList* menuItems(MenuKind kind, MenuPlace place, const std::optional<MenuContext>& context) {
  if (!context) return nullptr;
  QuoxelCore* core = providerCore();
  if (core == nullptr) return nullptr;
  return ToolkitItems<NemoToolkit>::list(core->menuItems(kind, place, *context));
}

GList* getFileItems(NemoMenuProvider*, GtkWidget*, GList* files) {
  std::vector<GFile*> locations;
  for (GList* node = files; node != nullptr; node = node->next) {
    locations.push_back(nemo_file_info_get_location(NEMO_FILE_INFO(node->data)));
  }
  std::optional<MenuContext> context = contextForFiles(locations);
  for (GFile* location : locations) g_clear_object(&location);
  return menuItems(MenuKind::kContextualMenuForItems, MenuPlace::kFile, context);
}

GList* getBackgroundItems(NemoMenuProvider*, GtkWidget*, NemoFileInfo* folder) {
  GFile* location = nemo_file_info_get_location(folder);
  std::optional<MenuContext> context = contextForFolder(location);
  g_clear_object(&location);
  return menuItems(MenuKind::kContextualMenuForContainer, MenuPlace::kBackground, context);
}

void initMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<NemoMenuProviderIface*>(iface);
  provider->get_file_items = getFileItems;
  provider->get_background_items = getBackgroundItems;
}

void emitItemsUpdated(GObject* provider) {
  nemo_menu_provider_emit_items_updated_signal(NEMO_MENU_PROVIDER(provider));
}

}  // namespace

GType registerNemoMenuProvider(GTypeModule* module) {
  static auto* alerts = new MainThreadAlertPresenter(showGtk3AlertDialog);
  return registerMenuProviderType(module, {"QuoxelNemoMenuProvider", NEMO_TYPE_MENU_PROVIDER,
                                           initMenuProvider, emitItemsUpdated, alerts});
}

}  // namespace quoxel
