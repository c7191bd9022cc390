/*
 * Checks that runModal holds its caller until the alert is answered, on a worker thread and on the
 * main thread alike. Each test passes a show function in place of a real dialog: returning true
 * means the dismissal callback will be called later, returning false means nothing could be shown.
 * In the worker tests the test thread plays the main thread by iterating GLib's default context.
 */
#include "frontends/common/main_thread_alert_presenter.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quoxel {
namespace {

Alert sampleAlert() {
  Alert alert;
  alert.messageText = "cannot start the runner";
  alert.informativeText = "Error";
  alert.buttons = {"Okay", "Other"};
  return alert;
}

// Runs the default main context, as a file manager's main thread does, until `done`.
void runMainLoopUntil(const std::atomic<bool>& done) {
  while (!done) g_main_context_iteration(nullptr, FALSE);
}

TEST(MainThreadAlertPresenterTest, WorkerWaitsUntilTheMainThreadDialogIsDismissed) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id shownOn;
  // Keeping the callback outside the show function leaves the dialog open. A non-empty value also
  // ends the first wait loop; it needs no atomic because it is set during that loop's own
  // iterations.
  AlertDismissed dismiss;
  MainThreadAlertPresenter presenter([&](const Alert& alert, AlertDismissed dismissed) {
    EXPECT_EQ(alert.messageText, "cannot start the runner");
    shownOn = std::this_thread::get_id();
    dismiss = std::move(dismissed);  // the user closes it later
    return true;
  });

  std::atomic<bool> returned{false};
  std::atomic<int> response{-1};
  std::thread worker([&] {
    response = presenter.runModal(sampleAlert());
    returned = true;
  });
  while (!dismiss) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(shownOn, mainThread);
  // Gives a worker that does not wait 20 ms to return and be caught.
  g_usleep(20000);
  EXPECT_FALSE(returned) << "returned before the dialog was dismissed";
  dismiss(1);
  // Keeps iterating instead of joining at once, so main-context work the worker may still need can
  // run.
  runMainLoopUntil(returned);
  worker.join();
  EXPECT_EQ(response, 1);
}

TEST(MainThreadAlertPresenterTest, OnTheMainThreadTheDialogRunsNested) {
  GMainContext* main = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(main));  // this thread runs the main loop
  MainThreadAlertPresenter presenter([](const Alert&, AlertDismissed dismissed) {
    // Dismissed from a later main-loop iteration, as a click would be.
    g_idle_add_once(
        [](gpointer data) {
          // On the heap because the idle callback runs after the show function has returned; it
          // runs once, so it deletes its data.
          auto* dismissed = static_cast<AlertDismissed*>(data);
          (*dismissed)(0);
          delete dismissed;
        },
        new AlertDismissed(std::move(dismissed)));
    return true;
  });
  // Nothing in the test iterates the context here, so the idle callback runs only if runModal does
  // so itself.
  EXPECT_EQ(presenter.runModal(sampleAlert()), 0);
  g_main_context_release(main);
}

TEST(MainThreadAlertPresenterTest, WithoutADisplayTheAlertIsPrintedAndAnswersAtOnce) {
  MainThreadAlertPresenter presenter([](const Alert&, const AlertDismissed&) { return false; });
  std::atomic<bool> returned{false};
  std::atomic<int> response{-1};
  ::testing::internal::CaptureStderr();
  std::thread worker([&] {
    response = presenter.runModal(sampleAlert());
    returned = true;
  });
  runMainLoopUntil(returned);
  worker.join();
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(response, 0);
  EXPECT_NE(printed.find("cannot start the runner"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Error"), std::string::npos) << printed;
}

}  // namespace
}  // namespace quoxel
