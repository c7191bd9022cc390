#ifndef QUOXEL_FRONTENDS_RUNNER_RUNNER_ALERT_DIALOG_H_
#define QUOXEL_FRONTENDS_RUNNER_RUNNER_ALERT_DIALOG_H_

#include "frontends/common/main_thread_alert_presenter.h"

namespace quoxel {

// A ShowAlertDialog for the runner: a GTK 4 message dialog with the alert's headline, text and
// buttons, in a window of its own (the runner has no other). GTK starts on the first alert, so
// a request that goes well never touches the display. False when no display can be opened.
// Main thread only.
bool showRunnerAlertDialog(const Alert& alert, AlertDismissed dismissed);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_RUNNER_ALERT_DIALOG_H_
