#include "frontends/common/gtk3/gtk3_alert_dialog.h"

#include <gtk/gtk.h>

#include "frontends/common/gtk_message_dialog.h"

namespace quoxel {

bool showGtk3AlertDialog(const Alert& alert, AlertDismissed dismissed) {
  return gtk_dialog::show<gtk_widget_show, gtk_widget_destroy>(alert, std::move(dismissed));
}

}  // namespace quoxel
