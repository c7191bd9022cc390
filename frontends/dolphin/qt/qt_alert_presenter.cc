/*
 * Shows an alert as a modal Qt message box and returns the position of the chosen button in the
 * alert's list. runModal picks the route: standard error without a QApplication, a direct call to
 * showBox on the application's thread, or a queued call that blocks any other thread. parent_ is
 * read in showBox alone, so it stays on one thread as long as setParent is called there too.
 */
#include "frontends/dolphin/qt/qt_alert_presenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdio>

namespace quoxel {
namespace {

QMessageBox::Icon iconOf(AlertStyle style) {
  switch (style) {
    case AlertStyle::kWarning:
      return QMessageBox::Warning;
    case AlertStyle::kInformational:
      return QMessageBox::Information;
    case AlertStyle::kCritical:
      return QMessageBox::Critical;
  }
  return QMessageBox::Warning;
}

// The headline as a sentence: messages are often written in lower case for logs.
QString headline(const std::string& text) {
  QString shown = QString::fromStdString(text);
  // Writing to the first character of an empty string would be out of range.
  if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
  return shown;
}

}  // namespace

int QtAlertPresenter::showBox(const Alert& alert) {
  QWidget* parent = parent_ ? parent_->window() : QApplication::activeWindow();
  QMessageBox box(iconOf(alert.style), QStringLiteral("Quoxel"), headline(alert.messageText),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(QString::fromStdString(alert.informativeText));
  // The box owns the buttons; the pointers are kept in the order of alert.buttons, so that a
  // position here is the index to return.
  std::vector<QAbstractButton*> buttons;
  for (const std::string& title : alert.buttons) {
    QString text = QString::fromStdString(title);
    // Qt takes a lone ampersand as a mnemonic mark, so "Save & Quit" has to be passed as "Save &&
    // Quit".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    buttons.push_back(box.addButton(text, QMessageBox::AcceptRole));
  }
  // This button is not in the list, so choosing it gives 0 as well.
  if (buttons.empty()) box.addButton(QMessageBox::Ok);
  box.exec();
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    if (box.clickedButton() == buttons[index]) return static_cast<int>(index);
  }
  return 0;  // closed without a button: the first one
}

int QtAlertPresenter::runModal(const Alert& alert) {
  QCoreApplication* application = QCoreApplication::instance();
  // The cast gives null both for no application and for one without widgets, where a message box
  // cannot be made.
  if (qobject_cast<QApplication*>(application) == nullptr) {
    std::fprintf(stderr, "quoxel: alert: %s\n", alert.messageText.c_str());
    if (!alert.informativeText.empty()) {
      std::fprintf(stderr, "  %s\n", alert.informativeText.c_str());
    }
    return 0;
  }
  if (QThread::currentThread() == application->thread()) return showBox(alert);
  int button = 0;
  // The lambda may refer to this stack because the call waits for it. On the application's own
  // thread that wait would never end, hence the test above.
  QMetaObject::invokeMethod(
      application, [&] { button = showBox(alert); }, Qt::BlockingQueuedConnection);
  return button;
}

}  // namespace quoxel
