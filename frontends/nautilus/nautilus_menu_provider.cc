/*
 * Answers Nautilus' requests for context menu items, on selected files or on the folder shown.
 * Each request turns Nautilus' file infos into an optional menu context, gives it to the shortcut
 * binder, then has the shared builder make the item list through the adapter struct. Registration
 * ties these callbacks to a GType of the loaded module, together with the alert presenter and the
 * signal emitter.
 */
#include "frontends/nautilus/nautilus_menu_provider.h"

#include "frontends/common/file_selection.h"
#include "frontends/common/main_thread_alert_presenter.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/toolkit_items.h"
#include "frontends/nautilus/gtk4_alert_dialog.h"
#include "frontends/nautilus/nautilus_extension.h"
#include "frontends/nautilus/nautilus_shortcuts.h"

namespace quoxel {
namespace {

struct NautilusToolkit {
  using Item = NautilusMenuItem;
  using Menu = NautilusMenu;
  static Item* newItem(const char* name, const char* label, const char* tip, const char* icon) {
    return nautilus_menu_item_new(name, label, tip, icon);
  }
  static Menu* newMenu() { return nautilus_menu_new(); }
  static void append(Menu* menu, Item* item) { nautilus_menu_append_item(menu, item); }
  static void setSubmenu(Item* item, Menu* menu) { nautilus_menu_item_set_submenu(item, menu); }
  // Nautilus keeps the items it got until they are updated.
  static constexpr bool kAsksBeforeActivating = false;
};

GList* getFileItems(NautilusMenuProvider*, GList* files) {
  std::optional<MenuContext> context =
      contextForFileInfos(files, nautilusFileLocation, nautilusFileContentType);
  // Comes before the items are made and also runs without a context: the binder stores what it
  // gets, so an empty one replaces the last selection instead of leaving an old one for the next
  // key press.
  bindNautilusShortcuts(MenuPlace::kFile, context);
  return ToolkitItems<NautilusToolkit>::forMenu(MenuKind::kContextualMenuForItems, MenuPlace::kFile,
                                                context, nullptr);
}

GList* getBackgroundItems(NautilusMenuProvider*, NautilusFileInfo* folder) {
  std::optional<MenuContext> context = contextForFolderInfo(folder, nautilusFileLocation);
  bindNautilusShortcuts(MenuPlace::kBackground, context);
  // The null stands where Nemo's provider passes its window: Nautilus' call brings none.
  return ToolkitItems<NautilusToolkit>::forMenu(MenuKind::kContextualMenuForContainer,
                                                MenuPlace::kBackground, context, nullptr);
}

void initMenuProvider(gpointer iface, gpointer) {
  auto* provider = static_cast<NautilusMenuProviderInterface*>(iface);
  provider->get_file_items = getFileItems;
  provider->get_background_items = getBackgroundItems;
}

void emitItemsUpdated(GObject* provider) {
  nautilus_menu_provider_emit_items_updated_signal(NAUTILUS_MENU_PROVIDER(provider));
}

}  // namespace

GType registerNautilusMenuProvider(GTypeModule* module) {
  // Made on the first call and never deleted, so a repeated registration passes on the same
  // presenter.
  static auto* alerts = new MainThreadAlertPresenter(showGtk4AlertDialog);
  // Nautilus 43 draws no icons in extension menus: none are made for it.
  return registerMenuProviderType(
      module, {"QuoxelNautilusMenuProvider", NAUTILUS_TYPE_MENU_PROVIDER, initMenuProvider,
               emitItemsUpdated, alerts, /*showsIcons=*/false});
}

}  // namespace quoxel
