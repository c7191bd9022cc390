#ifndef QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_

#include <gtk/gtk.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/worker_threads.h"
#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/page_context.h"
#include "frontends/settings/record_list_view.h"

namespace quoxel::settings {

// The actions: icon, name, kind, switch and the key the menus give each (1-9 in order among
// the enabled ones); reordered by drag or keys, edited, removed with undo; new application
// actions from the installed applications or any program, new script actions in an editor,
// "Import…" from other file managers' own files; and "Preview Menu", the menu a chosen file gets.
class ActionsPage {
 public:
  explicit ActionsPage(const PageContext& context);
  ~ActionsPage() { *alive_ = false; }
  ActionsPage(const ActionsPage&) = delete;
  ActionsPage& operator=(const ActionsPage&) = delete;
  GtkWidget* widget() const { return page_; }
  // Shows the settings read now; the rows in view are checked again, in the background (programs
  // may have come or gone since), and keep what they said meanwhile.
  void show(const SettingsSnapshot& snapshot);

 private:
  std::optional<ActionModel> action(const std::string& uuid) const;
  void showRows(const SettingsSnapshot& snapshot);
  // The image of the row of action `uuid`, made when the row scrolls into view.
  GtkWidget* actionImage(const std::string& uuid) const;
  // Checks what action `uuid` cannot run now (actionWarnings) once its row is in view, unless
  // checked since the last show(). The checks start processes, so they run on worker threads, a few
  // at a time.
  void checkWarnings(const std::string& uuid);
  void startChecks();
  void checked(std::size_t key, unsigned round, std::string warning);
  void showAgainSoon();
  void addApplication();
  void addScript();
  void edit(const ActionModel& action);
  void previewMenu();

  const PageContext& context_;
  GtkWidget* page_ = nullptr;
  RecordListView list_;
  std::unordered_map<std::string, std::size_t> shown_;  // index of each action shown, by uuid
  // Why actions cannot run now ("" for nothing), by the hash of what decides it (checkKey), and
  // the round of show() it was checked in; absent while unknown.
  struct Verdict {
    std::string warning;
    unsigned round = 0;
  };
  std::unordered_map<std::size_t, Verdict> warnings_;
  unsigned round_ = 0;
  std::unordered_set<std::size_t> checking_;
  std::deque<std::string> waiting_;  // uuids of rows in view whose action is to be checked
  bool showPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // false once the page is gone
  // Last: joined before the rest goes. The checks touch only their copies and the window's
  // ProgramChecks, and hand their results to the main loop.
  WorkerThreads checks_;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
