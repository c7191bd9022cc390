#ifndef QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_

#include <gtk/gtk.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/page_context.h"
#include "frontends/settings/record_list_view.h"

namespace quoxel::settings {

// The watched folders: each with its switch, reordered by drag or keys, removed with undo, added
// several at once through the folder chooser; a folder that no longer exists is marked, as soon
// as it goes (its parent folder is monitored while the window is open).
class FoldersPage {
 public:
  explicit FoldersPage(const PageContext& context);
  ~FoldersPage();
  FoldersPage(const FoldersPage&) = delete;
  FoldersPage& operator=(const FoldersPage&) = delete;
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);
  // Asks for folders to add.
  void chooseFolders();

 private:
  // The folder the row with `key` shows.
  std::optional<FolderModel> folder(const std::string& key) const;
  // Monitors the folders that hold `folders`, for a watched folder that goes or comes back.
  void monitorParents(const std::vector<FolderModel>& folders);
  void stopMonitors();
  // Shows the folders again soon (a burst of changes makes one).
  void recheckSoon();

  const PageContext& context_;
  GtkWidget* page_ = nullptr;
  RecordListView list_;
  std::set<std::string> folderPaths_;  // of the folders shown
  std::set<std::string> parentPaths_;  // monitored
  std::vector<GFileMonitor*> monitors_;
  bool recheckPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_FOLDERS_PAGE_H_
