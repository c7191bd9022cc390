/*
 * Runs an alert on the thread of the default main context and hands the chosen button back to the
 * caller. runModal either shows the dialog directly and iterates the context, or queues a
 * MainThreadTask and sleeps on the Outcome. Both paths go through showOrPrint, and finish ends the
 * wait.
 */
#include "frontends/common/main_thread_alert_presenter.h"

#include <glib.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace quoxel {
namespace {

// Shared by the waiting caller, the task and the dialog's callback, so it lives until the last of
// them lets go.
struct Outcome {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  int button = 0;

  void finish(int chosen) {
    std::lock_guard<std::mutex> lock(mutex);
    button = chosen;
    done = true;
    changed.notify_all();
  }
};

void printAlert(const Alert& alert) {
  std::fprintf(stderr, "quoxel: alert: %s\n", alert.messageText.c_str());
  if (!alert.informativeText.empty()) std::fprintf(stderr, "  %s\n", alert.informativeText.c_str());
}

// Shows the dialog, or prints the alert and finishes at once when there is no display.
void showOrPrint(const ShowAlertDialog& show, const Alert& alert,
                 const std::shared_ptr<Outcome>& outcome) {
  // An empty show is treated like a missing display: the && skips the call and the alert is
  // printed.
  bool shown = show && show(alert, [outcome](int button) { outcome->finish(button); });
  if (!shown) {
    printAlert(alert);
    outcome->finish(0);
  }
}

struct MainThreadTask {
  const ShowAlertDialog& show;
  Alert alert;
  std::shared_ptr<Outcome> outcome;
};

gboolean runOnMainThread(gpointer data) {
  auto* task = static_cast<MainThreadTask*>(data);
  showOrPrint(task->show, task->alert, task->outcome);
  // Removing the source makes the task run once and lets GLib free it through deleteTask.
  return G_SOURCE_REMOVE;
}

void deleteTask(gpointer data) { delete static_cast<MainThreadTask*>(data); }

}  // namespace

int MainThreadAlertPresenter::runModal(const Alert& alert) {
  GMainContext* main = g_main_context_default();
  auto outcome = std::make_shared<Outcome>();
  if (g_main_context_is_owner(main)) {
    showOrPrint(show_, alert, outcome);
    while (!outcome->done) g_main_context_iteration(main, TRUE);
    return outcome->button;
  }
  // An idle source rather than g_main_context_invoke: with no owner, invoke would run the dialog
  // here, on a worker thread.
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, runOnMainThread, new MainThreadTask{show_, alert, outcome},
                        deleteTask);
  g_source_attach(source, main);
  g_source_unref(source);
  std::unique_lock<std::mutex> lock(outcome->mutex);
  // The predicate covers a dialog dismissed before the wait starts: done is already true, so the
  // missed notify does not matter.
  outcome->changed.wait(lock, [&outcome] { return outcome->done; });
  return outcome->button;
}

}  // namespace quoxel
