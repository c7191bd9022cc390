#ifndef QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_

#include <gtk/gtk.h>

#include <string>

#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/record_list_view.h"

namespace quoxel::settings {

class SettingsWindow;

// The watched folders: each with its switch, reordered by drag or keys, removed with undo, added
// several at once through the folder chooser; a folder that no longer exists is marked.
class FoldersPage {
 public:
  explicit FoldersPage(SettingsWindow& window);
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);
  // Asks for folders to add.
  void chooseFolders();

 private:
  // The folder the row with `key` shows.
  std::optional<FolderModel> folder(const std::string& key) const;

  SettingsWindow& window_;
  GtkWidget* page_ = nullptr;
  RecordListView list_;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_
