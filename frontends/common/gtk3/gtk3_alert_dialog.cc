#include "frontends/common/gtk3/gtk3_alert_dialog.h"

#include <gtk/gtk.h>

#include "frontends/common/dialog_parent.h"
#include "frontends/common/gtk_message_dialog.h"

namespace quoxel {
namespace {

GtkWindow* shownWindowOf(GObject* widget) {
  if (widget == nullptr || !GTK_IS_WIDGET(widget)) return nullptr;
  // For a widget outside a window this gives its topmost ancestor or the widget itself, hence the
  // window check on the result.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(widget));
  return GTK_IS_WINDOW(top) && gtk_widget_get_visible(top) ? GTK_WINDOW(top) : nullptr;
}

// The window that asked for the last menu; else the active window of the process, else its
// first shown window.
GtkWindow* parentWindow() {
  GObject* remembered = dialogParent();
  GtkWindow* window = shownWindowOf(remembered);
  if (remembered != nullptr) g_object_unref(remembered);
  if (window != nullptr) return window;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* node = toplevels; node != nullptr; node = node->next) {
    GtkWindow* candidate = GTK_WINDOW(node->data);
    if (gtk_window_get_window_type(candidate) != GTK_WINDOW_TOPLEVEL ||
        !gtk_widget_get_visible(GTK_WIDGET(candidate))) {
      continue;
    }
    // The first shown window is the fallback until an active one replaces it: with A and B shown
    // and C active, the result goes from A to C.
    if (window == nullptr || gtk_window_is_active(candidate)) window = candidate;
    if (gtk_window_is_active(candidate)) break;
  }
  g_list_free(toplevels);
  return window;
}

// Centred on the file manager's window, as its own dialogs are (a window manager may place
// transient dialogs there too; without one, GTK does it).
void present(GtkWidget* dialog) {
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_widget_show(dialog);
}

}  // namespace

bool showGtk3AlertDialog(const Alert& alert, AlertDismissed dismissed) {
  return gtk_dialog::show<parentWindow, present, gtk_widget_destroy>(alert, std::move(dismissed));
}

}  // namespace quoxel
