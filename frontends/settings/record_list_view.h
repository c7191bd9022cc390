#ifndef QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_
#define QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quoxel::settings {

// One row of a record list: a stored folder or action as the window shows it.
struct RecordRow {
  std::string key;  // names the record in the edits (a folder's URL, an action's uuid)
  std::string title;
  std::string subtitle;
  std::vector<GtkWidget*> prefixes;  // shown before the title (icons, key equivalent); owned
  bool isEnabled = true;
  bool isProblem = false;  // shown as a problem (a folder that no longer exists)
};

// What the user does to the rows.
struct RecordListCallbacks {
  std::function<void(const std::string& key, bool isEnabled)> setEnabled;
  // Move to `index` of the list that results.
  std::function<void(const std::string& key, std::size_t index)> move;
  std::function<void(const std::string& key)> remove;
  std::function<void(const std::string& key)> edit;  // empty: rows have no edit button
};

// An ordered list of records: each row with its enabled switch, buttons to move it up and down,
// to edit and to remove it, a drag handle to drop it elsewhere, and the keys Alt+Up, Alt+Down and
// Delete on the focused row. Every control has an accessible name that names its record.
class RecordListView {
 public:
  RecordListView(std::string placeholder, RecordListCallbacks callbacks);
  RecordListView(const RecordListView&) = delete;
  RecordListView& operator=(const RecordListView&) = delete;

  GtkWidget* widget() const { return list_; }

  // Shows `rows` in place of the rows shown; the focus stays on the same record's control.
  void show(std::vector<RecordRow> rows);

 private:
  GtkWidget* makeRow(const RecordRow& row, std::size_t index, std::size_t count);
  void addDragAndDrop(GtkWidget* row, GtkWidget* handle, const std::string& key, std::size_t index);
  void addKeys(GtkWidget* row, const std::string& key, std::size_t index, std::size_t count);

  // Asks for a move unless the record is at `index` already.
  void move(const std::string& key, std::size_t index);

  GtkWidget* list_;
  RecordListCallbacks callbacks_;
  std::vector<std::string> keys_;  // of the rows shown, in order
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_
