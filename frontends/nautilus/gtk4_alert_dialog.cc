#include "frontends/nautilus/gtk4_alert_dialog.h"

#include <gtk/gtk.h>

#include "frontends/common/gtk_message_dialog.h"

namespace quoxel {
namespace {

void present(GtkWidget* dialog) { gtk_window_present(GTK_WINDOW(dialog)); }
void destroy(GtkWidget* dialog) { gtk_window_destroy(GTK_WINDOW(dialog)); }

}  // namespace

bool showGtk4AlertDialog(const Alert& alert, AlertDismissed dismissed) {
  return gtk_dialog::show<present, destroy>(alert, std::move(dismissed));
}

}  // namespace quoxel
