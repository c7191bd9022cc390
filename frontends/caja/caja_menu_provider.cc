/*
 * Supplies Caja with menu items for selected files, for a folder's background and for the toolbar,
 * by filling in the interface of a provider type registered with the module. Each request turns
 * Caja's file infos into a menu context; the file and background requests hand it to the window's
 * shortcuts and then build items from it. The toolbar request instead returns a single button that
 * carries its context, and the menu is built when the button is clicked.
 */
#include "frontends/caja/caja_menu_provider.h"

#include <libcaja-extension/caja-menu-provider.h>

#include "frontends/caja/caja_shortcuts.h"
#include "frontends/caja/gtk3_popup_menu.h"
#include "frontends/common/dialog_parent.h"
#include "frontends/common/file_selection.h"
#include "frontends/common/gtk3/gtk3_alert_dialog.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/toolkit_items.h"

namespace quoxel {
namespace {

constexpr char kToolbarContextKey[] = "quoxel-toolbar-context";

// Passed to ToolkitItems as its template argument, to build menus from Caja's item and menu types.
struct CajaToolkit {
  using Item = CajaMenuItem;
  using Menu = CajaMenu;
  static Item* newItem(const char* name, const char* label, const char* tip, const char* icon) {
    return caja_menu_item_new(name, label, tip, icon);
  }
  static Menu* newMenu() { return caja_menu_new(); }
  static void append(Menu* menu, Item* item) { caja_menu_append_item(menu, item); }
  static void setSubmenu(Item* item, Menu* menu) { caja_menu_item_set_submenu(item, menu); }
  // Caja keeps the items it got per selection.
  static constexpr bool kAsksBeforeActivating = false;
};

GFile* locationOf(gpointer info) { return caja_file_info_get_location(CAJA_FILE_INFO(info)); }

// What Caja already knows of the file's type (never read from the file here).
char* contentTypeOf(gpointer info) { return caja_file_info_get_mime_type(CAJA_FILE_INFO(info)); }

GList* getFileItems(CajaMenuProvider*, GtkWidget* window, GList* files) {
  std::optional<MenuContext> context = contextForFileInfos(files, locationOf, contentTypeOf);
  // Called even when there is no context: storing the empty value drops the window's previous
  // selection, which a key press would otherwise still act on.
  bindCajaShortcuts(window, MenuPlace::kFile, context);
  return ToolkitItems<CajaToolkit>::forMenu(MenuKind::kContextualMenuForItems, MenuPlace::kFile,
                                            context, G_OBJECT(window));
}

GList* getBackgroundItems(CajaMenuProvider*, GtkWidget* window, CajaFileInfo* folder) {
  std::optional<MenuContext> context = contextForFolderInfo(folder, locationOf);
  bindCajaShortcuts(window, MenuPlace::kBackground, context);
  return ToolkitItems<CajaToolkit>::forMenu(MenuKind::kContextualMenuForContainer,
                                            MenuPlace::kBackground, context, G_OBJECT(window));
}

// Caja shows a toolbar item as a plain button and ignores its submenu: a click pops up the
// toolbar menu, built for the window's folder at that moment.
void onToolbarActivate(CajaMenuItem* item, gpointer) {
  // Still owned by the item, so it is not deleted here.
  auto* context = static_cast<MenuContext*>(g_object_get_data(G_OBJECT(item), kToolbarContextKey));
  QuoxelCore* core = providerCore();
  if (context == nullptr || core == nullptr) return;
  popUpGtk3Menu(core->menuItems(MenuKind::kToolbarItemMenu, MenuPlace::kToolbar, *context));
}

void deleteContext(gpointer data) { delete static_cast<MenuContext*>(data); }

GList* getToolbarItems(CajaMenuProvider*, GtkWidget* window, CajaFileInfo* folder) {
  // Comes before the early return, so the window is remembered even when no button is made.
  rememberDialogParent(G_OBJECT(window));
  std::optional<MenuContext> context = contextForFolderInfo(folder, locationOf);
  QuoxelCore* core = providerCore();
  // A null GList is an empty list, so Caja gets no button.
  if (!context || core == nullptr) return nullptr;
  FrontendItem button = core->toolbarItem();
  CajaMenuItem* item =
      CajaToolkit::newItem(button.name.c_str(), button.label.c_str(), button.tip.c_str(),
                           button.icon.empty() ? nullptr : button.icon.c_str());
  // The item owns this copy, and GLib runs deleteContext on it when the item goes away, so the
  // context lasts as long as the button can be clicked.
  g_object_set_data_full(G_OBJECT(item), kToolbarContextKey, new MenuContext(std::move(*context)),
                         deleteContext);
  g_signal_connect(item, "activate", G_CALLBACK(onToolbarActivate), nullptr);
  return g_list_append(nullptr, item);
}

void initMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<CajaMenuProviderIface*>(iface);
  provider->get_file_items = getFileItems;
  provider->get_background_items = getBackgroundItems;
  provider->get_toolbar_items = getToolbarItems;
}

void emitItemsUpdated(GObject* provider) {
  caja_menu_provider_emit_items_updated_signal(CAJA_MENU_PROVIDER(provider));
}

}  // namespace

GType registerCajaMenuProvider(GTypeModule* module) {
  // Made at the first registration and left undestroyed, so the pointer given to the provider type
  // stays valid for the rest of the process.
  static auto* alerts = new MainThreadAlertPresenter(showGtk3AlertDialog);
  return registerMenuProviderType(module, {"QuoxelCajaMenuProvider", CAJA_TYPE_MENU_PROVIDER,
                                           initMenuProvider, emitItemsUpdated, alerts,
                                           /*showsIcons=*/true});
}

}  // namespace quoxel
