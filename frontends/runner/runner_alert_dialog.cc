#include "frontends/runner/runner_alert_dialog.h"

#include <gtk/gtk.h>

#include "frontends/common/gtk_message_dialog.h"
#include "frontends/runner/runner_display.h"

namespace quoxel {
namespace {

// The runner has no window of its own for the dialog to belong to.
GtkWindow* noParent() { return nullptr; }
void present(GtkWidget* dialog) { gtk_window_present(GTK_WINDOW(dialog)); }
void destroy(GtkWidget* dialog) { gtk_window_destroy(GTK_WINDOW(dialog)); }

}  // namespace

bool showRunnerAlertDialog(const Alert& alert, AlertDismissed dismissed) {
  if (!runnerHasDisplay()) return false;
  return gtk_dialog::show<noParent, present, destroy>(alert, std::move(dismissed));
}

}  // namespace quoxel
