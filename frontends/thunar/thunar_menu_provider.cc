#include "frontends/thunar/thunar_menu_provider.h"

#include <gtk/gtk.h>

#include <vector>

#include "frontends/common/file_selection.h"
#include "frontends/common/gtk3/gtk3_alert_dialog.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/toolkit_items.h"
#include "frontends/thunar/thunar_shortcuts.h"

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
  // Thunar activates the items it showed without asking again.
  static constexpr bool kAsksBeforeActivating = false;
};

// Returns a new reference, as thunarx_file_info_get_location does, so the receiver has to release
// it.
GFile* locationOf(gpointer info) { return thunarx_file_info_get_location(THUNARX_FILE_INFO(info)); }

// What Thunar already knows of the file's type (never read from the file here).
char* contentTypeOf(gpointer info) {
  return thunarx_file_info_get_mime_type(THUNARX_FILE_INFO(info));
}

// Thunar puts every extension's items, its own custom actions among them, into one section of
// its menus, and its items take no separators. So the separators are put in when a menu that
// holds Quoxel's items shows. Thunar makes a menu item for each item it got, in order, and
// connects the item's activation to it before putting it into the menu: that tells ours apart.
GQuark oursKey() {
  static const GQuark key = g_quark_from_static_string("quoxel-item");
  return key;
}

// The top-level items of the last answer (compared, never dereferenced) not yet seen going into
// a menu, in order. Main thread.
std::vector<gpointer>& awaitedItems() {
  static auto* items = new std::vector<gpointer>;  // the module stays loaded
  return *items;
}
std::size_t awaitedNext = 0;

bool isOurs(gpointer widget) { return g_object_get_qdata(G_OBJECT(widget), oursKey()) != nullptr; }

// A separator between Quoxel's items and another's wherever they meet.
void separateOnShow(GtkWidget* menu, gpointer) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  int position = 0;
  for (GList* node = children; node != nullptr && node->next != nullptr; node = node->next) {
    ++position;
    auto* before = static_cast<GtkWidget*>(node->data);
    auto* after = static_cast<GtkWidget*>(node->next->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(before) || GTK_IS_SEPARATOR_MENU_ITEM(after) ||
        isOurs(before) == isOurs(after) || !gtk_widget_get_visible(after)) {
      continue;
    }
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_widget_show(separator);
    gtk_menu_shell_insert(GTK_MENU_SHELL(menu), separator, position++);
  }
  g_list_free(children);
}

gboolean onMenuInsert(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  std::vector<gpointer>& awaited = awaitedItems();
  if (count < 2 || awaitedNext >= awaited.size()) return TRUE;
  GObject* shell = G_OBJECT(g_value_get_object(&values[0]));
  GObject* widget = G_OBJECT(g_value_get_object(&values[1]));
  if (!GTK_IS_MENU(shell) || g_signal_handler_find(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                   nullptr, awaited[awaitedNext]) == 0) {
    return TRUE;
  }
  ++awaitedNext;
  g_object_set_qdata(widget, oursKey(), GINT_TO_POINTER(1));
  if (g_object_get_qdata(shell, oursKey()) == nullptr) {
    g_object_set_qdata(shell, oursKey(), GINT_TO_POINTER(1));
    g_signal_connect(shell, "show", G_CALLBACK(separateOnShow), nullptr);
  }
  return TRUE;  // stays for the next menu
}

// Returns `items`, Thunar's to show, once their menu items are awaited.
GList* separated(GList* items) {
  static const bool hooked = [] {
    gpointer shellClass = g_type_class_ref(GTK_TYPE_MENU_SHELL);
    g_signal_add_emission_hook(g_signal_lookup("insert", GTK_TYPE_MENU_SHELL), 0, onMenuInsert,
                               nullptr, nullptr);
    g_type_class_unref(shellClass);
    return true;
  }();
  (void)hooked;
  std::vector<gpointer>& awaited = awaitedItems();
  awaited.clear();
  awaitedNext = 0;
  for (GList* node = items; node != nullptr; node = node->next) awaited.push_back(node->data);
  return items;
}

GList* getFileMenuItems(ThunarxMenuProvider*, GtkWidget* window, GList* files) {
  return bindThunarShortcuts(separated(ToolkitItems<ThunarToolkit>::forMenu(
      MenuKind::kContextualMenuForItems, MenuPlace::kFile,
      contextForFileInfos(files, locationOf, contentTypeOf), G_OBJECT(window))));
}

GList* getFolderMenuItems(ThunarxMenuProvider*, GtkWidget* window, ThunarxFileInfo* folder) {
  return bindThunarShortcuts(separated(ToolkitItems<ThunarToolkit>::forMenu(
      MenuKind::kContextualMenuForContainer, MenuPlace::kBackground,
      contextForFolderInfo(folder, locationOf), G_OBJECT(window))));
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
