#ifndef QUOXEL_PLATFORM_ALERT_H_
#define QUOXEL_PLATFORM_ALERT_H_

#include <string>
#include <vector>

namespace quoxel {

enum class AlertStyle { kWarning = 0, kInformational = 1, kCritical = 2 };

struct Alert {
  AlertStyle style = AlertStyle::kWarning;
  std::string messageText;      // the headline
  std::string informativeText;  // the smaller text under it
  std::vector<std::string> buttons;
};

// Shows alerts to the user.
class AlertPresenter {
 public:
  AlertPresenter() = default;
  AlertPresenter(const AlertPresenter&) = delete;
  AlertPresenter& operator=(const AlertPresenter&) = delete;
  virtual ~AlertPresenter() = default;

  // Shows `alert` modally and returns when the user has dismissed it (at once where no user can
  // be reached, after the alert's texts went to the log or standard error). Any thread; the
  // implementation moves to its UI thread itself. Returns the index of the chosen button.
  virtual int runModal(const Alert& alert) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_ALERT_H_
