#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_ALERT_PRESENTER_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_ALERT_PRESENTER_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/alert.h"

namespace quoxel {

// Alerts that nobody sees: each is recorded and dismissed with the scripted button at once, or,
// while alerts are held, only when the test dismisses it. Thread-safe.
class MemoryAlertPresenter final : public AlertPresenter {
 public:
  // The button index runModal returns (0 at first).
  void setResponse(int response);
  // While held, runModal does not return until dismissAlert() lets it. Releasing lets every
  // waiting alert return.
  void holdAlerts(bool hold);
  // Lets the oldest waiting alert return.
  void dismissAlert();
  // Waits until `count` alerts in all have been shown; false when that takes longer than a few
  // seconds (a test that would otherwise hang).
  bool waitForAlerts(std::size_t count);

  // Every alert shown, in order.
  std::vector<Alert> alerts() const;

  int runModal(const Alert& alert) override;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Alert> alerts_;
  std::size_t dismissed_ = 0;
  bool hold_ = false;
  int response_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_ALERT_PRESENTER_H_
