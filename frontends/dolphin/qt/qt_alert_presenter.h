#ifndef QUOXEL_FRONTENDS_DOLPHIN_QT_QT_ALERT_PRESENTER_H_
#define QUOXEL_FRONTENDS_DOLPHIN_QT_QT_ALERT_PRESENTER_H_

#include <QPointer>
#include <QWidget>

#include "platform/alert.h"

namespace quoxel {

// Shows alerts as Qt message boxes on the application's main thread, from any thread, transient
// for the window that asked for the last menu: a worker waits until the box is dismissed; on the
// main thread the box runs in a nested loop. Without a Qt application the alert's texts go to
// standard error and runModal returns 0 at once.
class QtAlertPresenter final : public AlertPresenter {
 public:
  int runModal(const Alert& alert) override;

  // The window that asked for the last menu (any widget of it). Main thread.
  void setParent(QWidget* widget) { parent_ = widget; }

 private:
  int showBox(const Alert& alert);

  QPointer<QWidget> parent_;
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_DOLPHIN_QT_QT_ALERT_PRESENTER_H_
