#include "platform/linux/terminal_alert_presenter.h"

#include <string>

#include "platform/linux/process_io.h"

namespace quoxel {

namespace {

class TerminalAlertPresenter final : public AlertPresenter {
 public:
  explicit TerminalAlertPresenter(int outputFd) : outputFd_(outputFd) {}

  int runModal(const Alert& alert) override {
    std::string text = "alert: " + alert.messageText + "\n  " + alert.informativeText + "\n ";
    for (const std::string& button : alert.buttons) text += " [" + button + "]";
    text += "\n";
    // One write per alert, so alerts from several threads do not mix their lines.
    writeAll(outputFd_, text);
    return 0;
  }

 private:
  const int outputFd_;
};

}  // namespace

std::unique_ptr<AlertPresenter> makeTerminalAlertPresenter(int outputFd) {
  return std::make_unique<TerminalAlertPresenter>(outputFd);
}

}  // namespace quoxel
