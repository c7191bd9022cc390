/*
 * Records alerts and lets a test decide when runModal returns. Under mutex_, alerts_ holds those
 * shown and dismissed_ counts how many may return; changed_ wakes both the test and blocked
 * alerts.
 */
#include "platform/memory/memory_alert_presenter.h"

#include <chrono>

namespace quoxel {

namespace {

constexpr std::chrono::seconds kLongestWait{10};

}  // namespace

void MemoryAlertPresenter::setResponse(int response) {
  std::lock_guard<std::mutex> lock(mutex_);
  response_ = response;
}

void MemoryAlertPresenter::holdAlerts(bool hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  hold_ = hold;
  changed_.notify_all();
}

void MemoryAlertPresenter::dismissAlert() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The cap keeps a dismissal with nothing waiting from releasing a later alert.
  if (dismissed_ < alerts_.size()) ++dismissed_;
  changed_.notify_all();
}

bool MemoryAlertPresenter::waitForAlerts(std::size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kLongestWait, [&] { return alerts_.size() >= count; });
}

std::vector<Alert> MemoryAlertPresenter::alerts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return alerts_;
}

int MemoryAlertPresenter::runModal(const Alert& alert) {
  std::unique_lock<std::mutex> lock(mutex_);
  alerts_.push_back(alert);
  const std::size_t number = alerts_.size();
  changed_.notify_all();
  changed_.wait(lock, [&] { return !hold_ || dismissed_ >= number; });
  // An unheld alert counts as dismissed too: after two of these, a held third waits until
  // dismissed_ is 3.
  if (dismissed_ < number) dismissed_ = number;
  return response_;
}

}  // namespace quoxel
