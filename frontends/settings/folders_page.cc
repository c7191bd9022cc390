/*
 * Shows the watched folders as rows keyed by their URL and turns what the user does to a row into
 * an edit of the settings editor, whose result goes to the page context's report. Showing a
 * snapshot also renews the monitors on the folders' parent directories. A change there that names
 * a shown folder schedules another showing from the main loop, which looks at the disk again. This
 * all belongs to the GTK main thread, so the shared fields have no lock.
 */
#include "frontends/settings/folders_page.h"

#include <adwaita.h>

#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {

// Keeps a reference to `context`, which must outlive the page. The row callbacks look the key up
// in the current snapshot first, so a key that is no longer there does nothing.
FoldersPage::FoldersPage(const PageContext& context)
    : context_(context),
      list_(_("No folders are watched yet. Add the folders whose files should get Quoxel's "
              "items."),
            RecordListCallbacks{
                .setEnabled =
                    [this](const std::string& key, bool isEnabled) {
                      if (auto record = folder(key)) {
                        context_.report(context_.editor.setFolderEnabled(record->folder, isEnabled),
                                        "");
                      }
                    },
                .move =
                    [this](const std::string& key, std::size_t index) {
                      if (auto record = folder(key)) {
                        context_.report(context_.editor.moveFolder(record->folder, index), "");
                      }
                    },
                .remove =
                    [this](const std::string& key) {
                      if (auto record = folder(key)) {
                        // `record` is a copy, so its path can still be put into the message
                        // although the removal reloads the snapshot it was found in.
                        context_.report(
                            context_.editor.removeFolder(record->folder),
                            format(_("“%s” is no longer watched"), record->folder.path()));
                      }
                    },
                .edit = {},
                .shown = {},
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

FoldersPage::~FoldersPage() {
  *alive_ = false;
  stopMonitors();
}

std::optional<FolderModel> FoldersPage::folder(const std::string& key) const {
  for (const FolderModel& record : context_.editor.snapshot().folders) {
    if (record.folder.absoluteString() == key) return record;
  }
  return std::nullopt;
}

// Also run by recheckSoon with an unchanged snapshot: what can differ then is the answer of
// folderExists, asked anew for each record.
void FoldersPage::show(const SettingsSnapshot& snapshot) {
  std::vector<RecordRow> rows;
  for (const FolderModel& record : snapshot.folders) {
    RecordRow row;
    row.key = record.folder.absoluteString();
    row.title = displayPath(record.folder.path());
    row.isEnabled = record.isEnabled;
    if (!context_.editor.folderExists(record)) {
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
  monitorParents(snapshot.folders);
}

// Folders /a/b and /a/c give two folder paths but one parent, /a, and so one monitor. The root has
// no parent and adds none.
void FoldersPage::monitorParents(const std::vector<FolderModel>& folders) {
  std::set<std::string> paths;
  std::set<std::string> parents;
  for (const FolderModel& record : folders) {
    GFile* folder = g_file_new_for_path(record.folder.path().c_str());
    GFile* parent = g_file_get_parent(folder);
    if (gchar* path = g_file_get_path(folder)) {
      paths.insert(path);
      g_free(path);
    }
    if (parent != nullptr) {
      if (gchar* path = g_file_get_path(parent)) {
        parents.insert(path);
        g_free(path);
      }
      g_object_unref(parent);
    }
    g_object_unref(folder);
  }
  // Stored before the early return: adding /a/d beside /a/b leaves the parents as they are, yet
  // the running monitors must recognise the new path.
  folderPaths_ = std::move(paths);
  if (parents == parentPaths_) return;
  // Has to come before the assignment, since it clears parentPaths_ too; the other way round, the
  // loop below would find no parents.
  stopMonitors();
  parentPaths_ = std::move(parents);
  for (const std::string& path : parentPaths_) {
    GFile* parent = g_file_new_for_path(path.c_str());
    // Without a monitor (no inotify watches left) the marks follow at the next showing.
    GFileMonitor* monitor =
        g_file_monitor_directory(parent, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    g_object_unref(parent);
    if (monitor == nullptr) continue;
    connectSignal<void, GFile*, GFile*, GFileMonitorEvent>(
        monitor, "changed", [this](GFile* file, GFile* other, GFileMonitorEvent) {
          // A rename within the directory arrives as one event with the old and the new file, so a
          // watched folder may be either: `file` when it is renamed away, `other` when it is
          // renamed back. `other` is null for events about a single file.
          for (GFile* changed : {file, other}) {
            gchar* path = changed != nullptr ? g_file_get_path(changed) : nullptr;
            const bool watched = path != nullptr && folderPaths_.count(path) > 0;
            g_free(path);
            if (watched) recheckSoon();
          }
        });
    monitors_.push_back(monitor);
  }
}

void FoldersPage::stopMonitors() {
  for (GFileMonitor* monitor : monitors_) {
    g_signal_handlers_disconnect_matched(monitor, G_SIGNAL_MATCH_ID,
                                         g_signal_lookup("changed", G_TYPE_FILE_MONITOR), 0,
                                         nullptr, nullptr, nullptr);
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
  }
  monitors_.clear();
  parentPaths_.clear();
}

void FoldersPage::recheckSoon() {
  if (recheckPending_) return;
  recheckPending_ = true;
  // The lambda holds its own share of the flag, which therefore outlives the page; the flag must
  // be tested before anything is reached through `this`.
  runSoon([this, alive = alive_] {
    if (!*alive) return;
    recheckPending_ = false;
    show(context_.editor.snapshot());
  });
}

void FoldersPage::chooseFolders() {
  FileChoice choice;
  choice.title = _("Add Watched Folders");
  choice.acceptLabel = _("_Add");
  choice.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  choice.multiple = true;
  chooseFiles(context_.parent, choice, [this](const std::vector<std::string>& paths) {
    // A cancelled chooser gives no paths and makes no edit.
    if (paths.empty()) return;
    context_.report(context_.editor.addFolders(paths), "");
  });
}

}  // namespace quoxel::settings
