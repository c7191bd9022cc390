#ifndef QUOXEL_FRONTENDS_COMMON_MAIN_THREAD_ALERT_PRESENTER_H_
#define QUOXEL_FRONTENDS_COMMON_MAIN_THREAD_ALERT_PRESENTER_H_

#include <functional>

#include "platform/alert.h"

namespace quoxel {

// Called with the index of the button that dismissed an alert.
using AlertDismissed = std::function<void(int button)>;

// Shows `alert` as a dialog of the toolkit and returns at once; calls `dismissed` exactly once
// when the user closes it. Runs on the main thread. False when no dialog can be shown (no
// display): then `dismissed` is never called.
using ShowAlertDialog = std::function<bool(const Alert& alert, AlertDismissed dismissed)>;

// Shows alerts as toolkit dialogs on the process's main thread (the one that runs the default
// GLib main context), from any thread: a worker waits until the dialog is dismissed; on the main
// thread the dialog runs in a nested loop. Without a display the alert's texts go to standard
// error and runModal returns 0 at once.
class MainThreadAlertPresenter final : public AlertPresenter {
 public:
  explicit MainThreadAlertPresenter(ShowAlertDialog show) : show_(std::move(show)) {}
  int runModal(const Alert& alert) override;

 private:
  ShowAlertDialog show_;
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_MAIN_THREAD_ALERT_PRESENTER_H_
