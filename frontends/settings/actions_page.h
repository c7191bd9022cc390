#ifndef QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_

#include <gtk/gtk.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/record_list_view.h"

namespace quoxel::settings {

class SettingsWindow;

// The actions: icon, name, kind, switch and the key the menus give each (1-9 in order among
// the enabled ones); reordered by drag or keys, edited, removed with undo; new application
// actions from the installed applications or any program, new script actions in an editor; and
// "Preview Menu", the menu a chosen file gets.
class ActionsPage {
 public:
  explicit ActionsPage(SettingsWindow& window);
  ~ActionsPage() { *alive_ = false; }
  ActionsPage(const ActionsPage&) = delete;
  ActionsPage& operator=(const ActionsPage&) = delete;
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);

 private:
  std::optional<ActionModel> action(const std::string& uuid) const;
  // The image of the row of action `uuid`, made when the row scrolls into view.
  GtkWidget* actionImage(const std::string& uuid) const;
  // Why the action cannot run now, as far as known, or "".
  std::string warning(const ActionModel& action,
                      std::unordered_map<std::string, std::string>& programs) const;
  // Checks the syntax of the script of action `uuid` once its row is in view, unless known.
  void checkSyntax(const std::string& uuid);
  void startChecks();
  void showAgainSoon();
  void addApplication();
  void addScript();
  void edit(const ActionModel& action);
  void previewMenu();

  SettingsWindow& window_;
  GtkWidget* page_ = nullptr;
  RecordListView list_;
  std::unordered_map<std::string, std::size_t> shown_;  // index of each action shown, by uuid
  // What `shell -n` said of a shell and script, by their hash; "" for nothing, absent while
  // unknown.
  std::unordered_map<std::size_t, std::string> syntax_;
  std::unordered_set<std::size_t> checking_;
  std::deque<std::string> waiting_;  // uuids of rows in view whose script is to be checked
  bool showPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
