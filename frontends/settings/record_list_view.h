#ifndef QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_
#define QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quoxel::settings {

// One row of a record list: a stored folder or action as the window shows it. Rows are plain
// data; their widgets are made only while they are scrolled into view.
struct RecordRow {
  std::string key;  // names the record in the edits (a folder's URL, an action's uuid)
  std::string title;
  std::string subtitle;
  // A short text in a column before the image (the key in the menu): "" leaves the column empty
  // (so that titles line up), none leaves it out.
  std::optional<std::string> badge;
  std::string badgeLabel;  // what assistive technologies read for the badge
  // Makes the image before the title; `imageKey` tells which image it makes, so that a row whose
  // image is unchanged keeps its widgets.
  std::function<GtkWidget*()> image;
  std::string imageKey;
  bool isEnabled = true;  // a disabled record's row is dimmed
  // Why the record cannot work as it is (a folder that no longer exists, a missing program), or
  // "": shown as a warning in place of the image.
  std::string warning;

  // Whether both rows show the same (the image by its key).
  bool looksLike(const RecordRow& other) const;
};

// What the user does to the rows.
struct RecordListCallbacks {
  std::function<void(const std::string& key, bool isEnabled)> setEnabled;
  // Move to `index` of the list that results.
  std::function<void(const std::string& key, std::size_t index)> move;
  std::function<void(const std::string& key)> remove;
  std::function<void(const std::string& key)> edit;  // empty: rows have no edit button
  // The row of `key` scrolled into view (its widgets were made); may be empty.
  std::function<void(const std::string& key)> shown;
};

// An ordered list of records, scrolled, that makes widgets only for the rows in view (a list
// model and a list view), so that any number of records shows at once: each row with its enabled
// switch, buttons to move it up and down, to edit and to remove it, a drag handle to drop it
// elsewhere, and the keys Alt+Up, Alt+Down and Delete on the focused row. Every control has an
// accessible name that names its record. Titles and subtitles are shown to a bounded length.
class RecordListView {
 public:
  RecordListView(const std::string& placeholder, RecordListCallbacks callbacks);
  ~RecordListView();
  RecordListView(const RecordListView&) = delete;
  RecordListView& operator=(const RecordListView&) = delete;

  // The list with its placeholder, taking the height it is given.
  GtkWidget* widget() const { return stack_; }

  // Shows `rows` in place of the rows shown: rows that look as before keep their widgets, and
  // the focus stays on the same record's control.
  void show(std::vector<RecordRow> rows);
  // Whether the row of `key` is in view (its widgets are made).
  bool isInView(const std::string& key) const { return bound_.count(key) > 0; }

 private:
  static void setupRow(GtkListItemFactory*, GtkListItem* item, gpointer self);
  static void bindRow(GtkListItemFactory*, GtkListItem* item, gpointer self);
  static void unbindRow(GtkListItemFactory*, GtkListItem* item, gpointer self);

  GtkWidget* makeRow(const RecordRow& row, bool isFirst, bool isLast);
  void addDragAndDrop(GtkWidget* row, GtkWidget* handle, const std::string& key);
  void addKeys(GtkWidget* row, const std::string& key);
  // Gives the focus to `control` of the row of `key`, waiting up to `tries` turns of the main
  // loop for the row to be made.
  void refocus(const std::string& key, const std::string& control, int tries);
  // The object of the row shown at `position` (the store holds it).
  gpointer shownObject(std::size_t position) const;

  // Asks for a move of the record to `index`, unless it is there already or out of range.
  void move(const std::string& key, std::size_t index);
  // Moves the record one place up (-1) or down (+1).
  void step(const std::string& key, int by);

  GtkWidget* stack_;
  GtkWidget* view_;
  GListStore* store_;  // one string object a row (its key); a new object for a row that changed
  RecordListCallbacks callbacks_;
  std::vector<RecordRow> rows_;                          // shown, in order
  std::unordered_map<std::string, std::size_t> index_;   // of rows_ by key
  std::unordered_map<std::string, GtkListItem*> bound_;  // the rows in view, by key
  // False once this is gone, for callbacks still on their way.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A page of the window: `header` (a preferences group with the list's title, description and
// buttons) above `list`, which takes the height left and scrolls.
GtkWidget* recordListPage(GtkWidget* header, const RecordListView& list);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_RECORD_LIST_VIEW_H_
