/*
 * Turns a tree of menu items into a GTK 3 menu, shows it at the pointer and frees it after it
 * closes. menuOf and menuItem call each other to build the submenus; choosing an item goes through
 * onItemActivate to the activation attached to that item. The popup holds its own reference to the
 * menu, which destroyMenu releases.
 */
#include "frontends/caja/gtk3_popup_menu.h"

#include <gtk/gtk.h>

#include "frontends/common/menu_provider_type.h"

namespace quoxel {
namespace {

void onItemActivate(GtkMenuItem* item, gpointer) { activateItem(G_OBJECT(item)); }

GtkWidget* menuItem(const FrontendItem& source);

GtkWidget* menuOf(const std::vector<FrontendItem>& items) {
  GtkWidget* menu = gtk_menu_new();
  for (const FrontendItem& item : items)
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), menuItem(item));
  return menu;
}

GtkWidget* menuItem(const FrontendItem& source) {
  // Caja's extension menus have no separators, but this menu is ours.
  if (source.separator) return gtk_separator_menu_item_new();
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  // An absolute path gives a file icon, a name a theme icon.
  if (GIcon* icon =
          source.icon.empty() ? nullptr : g_icon_new_for_string(source.icon.c_str(), nullptr)) {
    gtk_container_add(GTK_CONTAINER(box), gtk_image_new_from_gicon(icon, GTK_ICON_SIZE_MENU));
    // The image keeps its own reference to the icon.
    g_object_unref(icon);
  }
  GtkWidget* label = gtk_label_new_with_mnemonic(source.label.c_str());
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), item);
  gtk_container_add(GTK_CONTAINER(box), label);
  gtk_container_add(GTK_CONTAINER(item), box);
  if (source.activation) {
    attachActivation(G_OBJECT(item), source.activation);
    g_signal_connect(item, "activate", G_CALLBACK(onItemActivate), nullptr);
  }
  if (!source.children.empty()) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menuOf(source.children));
  }
  return item;
}

// Runs once, from the idle loop: returning G_SOURCE_REMOVE takes the source away, and a second run
// would unref a menu already released.
gboolean destroyMenu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  g_object_unref(menu);
  return G_SOURCE_REMOVE;
}

// The chosen item is activated after the menu deactivates: destroy the menu only later.
void onDeactivate(GtkMenuShell* menu, gpointer) { g_idle_add(destroyMenu, menu); }

}  // namespace

void popUpGtk3Menu(const std::vector<FrontendItem>& items) {
  if (items.empty() || gdk_display_get_default() == nullptr) return;
  GtkWidget* menu = menuOf(items);
  // Keeps the menu object alive through gtk_widget_destroy, until the unref in destroyMenu.
  g_object_ref_sink(menu);
  g_signal_connect(menu, "deactivate", G_CALLBACK(onDeactivate), nullptr);
  gtk_widget_show_all(menu);
  // With no event given, GTK takes the current one as the trigger.
  gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
}

}  // namespace quoxel
