#ifndef QUOXEL_FRONTENDS_NAUTILUS_GTK4_ALERT_DIALOG_H_
#define QUOXEL_FRONTENDS_NAUTILUS_GTK4_ALERT_DIALOG_H_

#include "frontends/common/main_thread_alert_presenter.h"

namespace quoxel {

// A ShowAlertDialog for the GTK 4 Nautilus: a modal GtkMessageDialog with the alert's headline,
// text and buttons. False when GTK has no display.
bool showGtk4AlertDialog(const Alert& alert, AlertDismissed dismissed);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_NAUTILUS_GTK4_ALERT_DIALOG_H_
