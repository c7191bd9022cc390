#include "frontends/settings/folders_page.h"

#include <adwaita.h>

#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/settings_window.h"

namespace quoxel::settings {

FoldersPage::FoldersPage(SettingsWindow& window)
    : window_(window),
      list_(
          _("No folders are watched yet. Add the folders whose files should get Quoxel's "
            "items."),
          RecordListCallbacks{
              .setEnabled =
                  [this](const std::string& key, bool isEnabled) {
                    if (auto record = folder(key)) {
                      window_.report(window_.editor().setFolderEnabled(record->folder, isEnabled));
                    }
                  },
              .move =
                  [this](const std::string& key, std::size_t index) {
                    if (auto record = folder(key)) {
                      window_.report(window_.editor().moveFolder(record->folder, index));
                    }
                  },
              .remove =
                  [this](const std::string& key) {
                    if (auto record = folder(key)) {
                      window_.report(window_.editor().removeFolder(record->folder),
                                     format(_("“%s” is no longer watched"), record->folder.path()));
                    }
                  },
              .edit = {},
          }) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Watched Folders"));
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(group),
      _("Files and folders inside these folders get Quoxel's items in their context menus."));
  GtkWidget* add = textButton(_("_Add Folders…"));
  gtk_widget_add_css_class(add, "suggested-action");
  gtk_widget_set_valign(add, GTK_ALIGN_CENTER);
  connectSignal(add, "clicked", [this] { chooseFolders(); });
  adw_preferences_group_set_header_suffix(ADW_PREFERENCES_GROUP(group), add);
  page_ = recordListPage(group, list_);
}

std::optional<FolderModel> FoldersPage::folder(const std::string& key) const {
  for (const FolderModel& record : window_.editor().snapshot().folders) {
    if (record.folder.absoluteString() == key) return record;
  }
  return std::nullopt;
}

void FoldersPage::show(const SettingsSnapshot& snapshot) {
  std::vector<RecordRow> rows;
  for (const FolderModel& record : snapshot.folders) {
    RecordRow row;
    row.key = record.folder.absoluteString();
    row.title = displayPath(record.folder.path());
    row.isEnabled = record.isEnabled;
    if (!window_.editor().folderExists(record)) {
      row.warning = _("This folder no longer exists");
      row.subtitle = row.warning;
    } else {
      row.subtitle = record.isEnabled ? _("Watched") : _("Not watched");
      row.image = [] { return gtk_image_new_from_icon_name("folder-symbolic"); };
      row.imageKey = "folder";
    }
    rows.push_back(std::move(row));
  }
  list_.show(std::move(rows));
}

void FoldersPage::chooseFolders() {
  FileChoice choice;
  choice.title = _("Add Watched Folders");
  choice.acceptLabel = _("_Add");
  choice.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  choice.multiple = true;
  chooseFiles(window_.window(), choice, [this](std::vector<std::string> paths) {
    if (paths.empty()) return;
    window_.report(window_.editor().addFolders(paths));
  });
}

}  // namespace quoxel::settings
