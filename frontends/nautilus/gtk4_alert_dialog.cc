#include "frontends/nautilus/gtk4_alert_dialog.h"

#include <gtk/gtk.h>

#include "frontends/common/gtk_message_dialog.h"

namespace quoxel {
namespace {

// Nautilus tells its extensions nothing of its windows: the active one, else the first shown.
GtkWindow* parentWindow() {
  GListModel* toplevels = gtk_window_get_toplevels();
  GtkWindow* window = nullptr;
  for (guint index = 0; index < g_list_model_get_n_items(toplevels); ++index) {
    auto* candidate = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, index));
    g_object_unref(candidate);  // the list keeps it
    if (!gtk_widget_get_visible(GTK_WIDGET(candidate))) continue;
    if (window == nullptr || gtk_window_is_active(candidate)) window = candidate;
    if (gtk_window_is_active(candidate)) break;
  }
  return window;
}

void present(GtkWidget* dialog) { gtk_window_present(GTK_WINDOW(dialog)); }
void destroy(GtkWidget* dialog) { gtk_window_destroy(GTK_WINDOW(dialog)); }

}  // namespace

bool showGtk4AlertDialog(const Alert& alert, AlertDismissed dismissed) {
  return gtk_dialog::show<parentWindow, present, destroy>(alert, std::move(dismissed));
}

}  // namespace quoxel
