/*
 * Supplies Thunar's context menus for selected files and for a folder's background.
 * registerThunarMenuProvider registers the provider type with the plugin, and initMenuProvider
 * puts the two menu callbacks into its interface. Each callback turns Thunar's file infos into a
 * context through locationOf, then has ToolkitItems build the item list with ThunarToolkit's
 * calls.
 */
#include "frontends/thunar/thunar_menu_provider.h"

#include "frontends/common/file_selection.h"
#include "frontends/common/gtk3/gtk3_alert_dialog.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/toolkit_items.h"

namespace quoxel {
namespace {

struct ThunarToolkit {
  using Item = ThunarxMenuItem;
  using Menu = ThunarxMenu;
  static Item* newItem(const char* name, const char* label, const char* tip, const char* icon) {
    return thunarx_menu_item_new(name, label, tip, icon);
  }
  static Menu* newMenu() { return thunarx_menu_new(); }
  static void append(Menu* menu, Item* item) { thunarx_menu_append_item(menu, item); }
  static void setSubmenu(Item* item, Menu* menu) { thunarx_menu_item_set_menu(item, menu); }
};

// Returns a new reference, as thunarx_file_info_get_location does, so the receiver has to release
// it.
GFile* locationOf(gpointer info) { return thunarx_file_info_get_location(THUNARX_FILE_INFO(info)); }

// The window can be null, as when the tests call this through the interface; G_OBJECT passes null
// through unchanged.
GList* getFileMenuItems(ThunarxMenuProvider*, GtkWidget* window, GList* files) {
  return ToolkitItems<ThunarToolkit>::forMenu(MenuKind::kContextualMenuForItems, MenuPlace::kFile,
                                              contextForFileInfos(files, locationOf),
                                              G_OBJECT(window));
}

GList* getFolderMenuItems(ThunarxMenuProvider*, GtkWidget* window, ThunarxFileInfo* folder) {
  return ToolkitItems<ThunarToolkit>::forMenu(
      MenuKind::kContextualMenuForContainer, MenuPlace::kBackground,
      contextForFolderInfo(folder, locationOf), G_OBJECT(window));
}

void initMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<ThunarxMenuProviderIface*>(iface);
  provider->get_file_menu_items = getFileMenuItems;
  provider->get_folder_menu_items = getFolderMenuItems;
}

}  // namespace

GType registerThunarMenuProvider(ThunarxProviderPlugin* plugin) {
  // Created on the first call and never deleted, so the pointer placed in traits outlives this
  // function.
  static auto* alerts = new MainThreadAlertPresenter(showGtk3AlertDialog);
  // Thunar asks for the items before every menu it shows (even on key presses): nothing to
  // refresh.
  const MenuProviderTraits traits = {
      "QuoxelThunarMenuProvider", THUNARX_TYPE_MENU_PROVIDER, initMenuProvider, nullptr, alerts,
      /*showsIcons=*/true};
  const MenuProviderTypeInfo info = menuProviderTypeInfo(traits);
  GType type = thunarx_provider_plugin_register_type(plugin, G_TYPE_OBJECT, traits.typeName,
                                                     &info.type, GTypeFlags(0));
  // Needs the type id from the registration above, so the two calls cannot be swapped.
  thunarx_provider_plugin_add_interface(plugin, type, traits.menuProviderInterface,
                                        &info.menuProvider);
  return type;
}

}  // namespace quoxel
