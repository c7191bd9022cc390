/*
 * Answers Nemo's requests for context menu items and supplies the module's entry for the Plugins
 * list. File infos become a menu context, from which the shared builder makes the items through
 * the adapter struct, with the window Nemo passed going along. Registration creates one GType with
 * the menu provider interface, then adds the name and description interface to that same type.
 */
#include "frontends/nemo/nemo_menu_provider.h"

#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-name-and-desc-provider.h>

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
  // Nautilus' adapter has no such function, so shared code may call it only for toolkits that
  // offer it.
  static Item* newSeparator(const char* name) { return nemo_menu_item_new_separator(name); }
  // Nemo asks before each menu it shows and, with the shown selection, again right before it
  // activates an item.
  static constexpr bool kAsksBeforeActivating = true;
};

// Has the shape contextForFileInfos takes: an untyped info in, a new GFile reference out.
GFile* locationOf(gpointer info) { return nemo_file_info_get_location(NEMO_FILE_INFO(info)); }

// What Nemo already knows of the file's type (never read from the file here).
char* contentTypeOf(gpointer info) { return nemo_file_info_get_mime_type(NEMO_FILE_INFO(info)); }

// Runs for an activation as well as for a menu, since Nemo asks again before it activates an item.
// The same selection must therefore give items of the same names, or Nemo no longer finds the one
// that was chosen.
GList* getFileItems(NemoMenuProvider*, GtkWidget* window, GList* files) {
  return ToolkitItems<NemoToolkit>::forMenu(MenuKind::kContextualMenuForItems, MenuPlace::kFile,
                                            contextForFileInfos(files, locationOf, contentTypeOf),
                                            G_OBJECT(window));
}

GList* getBackgroundItems(NemoMenuProvider*, GtkWidget* window, NemoFileInfo* folder) {
  return ToolkitItems<NemoToolkit>::forMenu(
      MenuKind::kContextualMenuForContainer, MenuPlace::kBackground,
      contextForFolderInfo(folder, locationOf), G_OBJECT(window));
}

void initMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<NemoMenuProviderIface*>(iface);
  provider->get_file_items = getFileItems;
  provider->get_background_items = getBackgroundItems;
}

// What Nemo's Plugins list shows for the module: "name:::description".
GList* getNameAndDesc(NemoNameAndDescProvider*) {
  // Node and string are allocated anew on each call and nothing here keeps them, so both pass to
  // the caller.
  return g_list_append(
      nullptr, g_strdup("Quoxel:::Your own actions on the files of the folders you choose"));
}

void initNameAndDescProvider(gpointer iface, gpointer) {
  static_cast<NemoNameAndDescProviderInterface*>(iface)->get_name_and_desc = getNameAndDesc;
}

void emitItemsUpdated(GObject* provider) {
  nemo_menu_provider_emit_items_updated_signal(NEMO_MENU_PROVIDER(provider));
}

}  // namespace

GType registerNemoMenuProvider(GTypeModule* module) {
  // One presenter for the life of the process, shared by repeated registrations.
  static auto* alerts = new MainThreadAlertPresenter(showGtk3AlertDialog);
  GType type = registerMenuProviderType(
      module, {"QuoxelNemoMenuProvider", NEMO_TYPE_MENU_PROVIDER, initMenuProvider,
               emitItemsUpdated, alerts, /*showsIcons=*/true});
  // Needs the type returned above, so it can't come earlier. The nulls mean no finalizer and no
  // user data; GLib copies the struct, so a local one is enough.
  const GInterfaceInfo nameAndDesc = {initNameAndDescProvider, nullptr, nullptr};
  g_type_module_add_interface(module, type, NEMO_TYPE_NAME_AND_DESC_PROVIDER, &nameAndDesc);
  return type;
}

}  // namespace quoxel
