#ifndef QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <unordered_map>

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
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);

 private:
  std::optional<ActionModel> action(const std::string& uuid) const;
  // The image of the row of action `uuid`, made when the row scrolls into view.
  GtkWidget* actionImage(const std::string& uuid) const;
  void addApplication();
  void addScript();
  void edit(const ActionModel& action);
  void previewMenu();

  SettingsWindow& window_;
  GtkWidget* page_ = nullptr;
  RecordListView list_;
  std::unordered_map<std::string, std::size_t> shown_;  // index of each action shown, by uuid
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ACTIONS_PAGE_H_
