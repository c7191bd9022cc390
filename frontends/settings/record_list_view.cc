/*
 * Draws an ordered list of records and turns clicks, keys and drops into calls of the owner's
 * callbacks. It never reorders or removes a row by itself: the owner changes its data and calls
 * show, which makes all rows anew. Each row's handlers hold the record's key and the index it had
 * when made, so they are right only until the next show. Tags on the widgets let show find the
 * focused control again in the new rows.
 */
#include "frontends/settings/record_list_view.h"

#include <adwaita.h>

#include <utility>

#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {
namespace {

// Data on the widgets that lets the focus find its way back after the rows are made anew.
constexpr char kKeyData[] = "quoxel-record-key";
constexpr char kControlData[] = "quoxel-record-control";

// Keeps the pointer without copying the text, so `control` must outlive the widget. The callers
// pass string literals.
void tagControl(GtkWidget* widget, const char* control) {
  g_object_set_data(G_OBJECT(widget), kControlData, const_cast<char*>(control));
}

// Searches the widget and all its descendants, depth first, because an action row puts its
// suffixes in inner boxes and not directly under itself. Returns null when no tag matches.
GtkWidget* findControl(GtkWidget* widget, const std::string& control) {
  const char* tag = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kControlData));
  if (tag != nullptr && control == tag) return widget;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findControl(child, control)) return found;
  }
  return nullptr;
}

}  // namespace

RecordListView::RecordListView(std::string placeholder, RecordListCallbacks callbacks)
    : list_(gtk_list_box_new()), callbacks_(std::move(callbacks)) {
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(list_), GTK_SELECTION_NONE);
  gtk_widget_add_css_class(list_, "boxed-list");
  GtkWidget* empty = gtk_label_new(placeholder.c_str());
  gtk_widget_add_css_class(empty, "dim-label");
  gtk_widget_set_margin_top(empty, 18);
  gtk_widget_set_margin_bottom(empty, 18);
  gtk_label_set_wrap(GTK_LABEL(empty), TRUE);
  gtk_list_box_set_placeholder(GTK_LIST_BOX(list_), empty);
}

// Rebuilds instead of patching, since a row's index and the row count decide its handlers and
// which buttons are sensitive. This destroys the old rows' controls, so it should not be called
// from inside one of their signal handlers.
void RecordListView::show(std::vector<RecordRow> rows) {
  // Which record's control has the focus, to give it back afterwards.
  std::string focusKey;
  std::string focusControl;
  GtkRoot* root = gtk_widget_get_root(list_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  if (focus != nullptr && gtk_widget_is_ancestor(focus, list_)) {
    // Climbs from the focused widget to the list and passes the control first, then its row. Focus
    // on an "up" button yields both its tag and the record's key; focus on the row itself yields
    // the key alone.
    for (GtkWidget* at = focus; at != nullptr && at != list_; at = gtk_widget_get_parent(at)) {
      if (auto* control = static_cast<const char*>(g_object_get_data(G_OBJECT(at), kControlData));
          control != nullptr && focusControl.empty()) {
        focusControl = control;
      }
      if (auto* key = static_cast<const char*>(g_object_get_data(G_OBJECT(at), kKeyData))) {
        // A copy, because the row's own key string is freed with the row, before the new rows are
        // compared with it.
        focusKey = key;
      }
    }
  }

  // Taking the first row until none is left avoids indexes that shift. The placeholder is not a
  // row, so it stays.
  while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list_), 0)) {
    gtk_list_box_remove(GTK_LIST_BOX(list_), GTK_WIDGET(row));
  }
  GtkWidget* refocus = nullptr;
  keys_.clear();
  for (const RecordRow& row : rows) keys_.push_back(row.key);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    GtkWidget* row = makeRow(rows[index], index, rows.size());
    gtk_list_box_append(GTK_LIST_BOX(list_), row);
    if (!focusKey.empty() && rows[index].key == focusKey) {
      GtkWidget* control = focusControl.empty() ? nullptr : findControl(row, focusControl);
      // An insensitive widget cannot take the focus. When "up" has brought a record to the top,
      // its new "up" button is insensitive, so the row gets the focus and the row's keys go on
      // working.
      refocus = control != nullptr && gtk_widget_get_sensitive(control) ? control : row;
    }
  }
  // Stays null when the focused record is no longer in `rows` or the focus was outside the list;
  // then no focus is moved.
  if (refocus != nullptr) gtk_widget_grab_focus(refocus);
}

GtkWidget* RecordListView::makeRow(const RecordRow& record, std::size_t index, std::size_t count) {
  GtkWidget* row = adw_action_row_new();
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), record.title.c_str());
  adw_action_row_set_subtitle(ADW_ACTION_ROW(row), record.subtitle.c_str());
  // The row owns this copy and frees it with g_free, unlike the control tags, which are literals.
  g_object_set_data_full(G_OBJECT(row), kKeyData, g_strdup(record.key.c_str()), g_free);
  if (record.isProblem) gtk_widget_add_css_class(row, "error");

  // Prefixes go in front of those added before: the handle, added last, comes first.
  for (auto prefix = record.prefixes.rbegin(); prefix != record.prefixes.rend(); ++prefix) {
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), *prefix);
  }
  GtkWidget* handle = gtk_image_new_from_icon_name("list-drag-handle-symbolic");
  gtk_widget_add_css_class(handle, "dim-label");
  gtk_widget_set_tooltip_text(handle, _("Drag to reorder"));
  adw_action_row_add_prefix(ADW_ACTION_ROW(row), handle);

  // These refer to the caller's record, which is gone once show returns. The handlers below
  // capture the key by value and so keep their own copy.
  const std::string& key = record.key;
  const std::string& title = record.title;
  GtkWidget* toggle = gtk_switch_new();
  gtk_switch_set_active(GTK_SWITCH(toggle), record.isEnabled);
  gtk_widget_set_valign(toggle, GTK_ALIGN_CENTER);
  gtk_widget_set_tooltip_text(toggle, _("Show in menus"));
  setAccessibleLabel(toggle, format(_("Enable “%s”"), title));
  tagControl(toggle, "switch");
  // Connected after the switch got its stored value, so that filling the row does not count as an
  // edit.
  connectSignal<gboolean, gboolean>(toggle, "state-set", [this, key](gboolean state) {
    callbacks_.setEnabled(key, state);
    return FALSE;
  });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), toggle);
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), toggle);

  if (callbacks_.edit) {
    GtkWidget* edit = iconButton("document-edit-symbolic", format(_("Edit “%s”"), title));
    tagControl(edit, "edit");
    connectSignal(edit, "clicked", [this, key] { callbacks_.edit(key); });
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), edit);
    // Replaces the switch as the activatable widget: where records can be edited, activating the
    // row opens the editor instead of flipping the switch.
    adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), edit);
  }

  GtkWidget* up = iconButton("go-up-symbolic", format(_("Move “%s” up"), title));
  tagControl(up, "up");
  // Also guards the handler: for the first row, index - 1 would wrap round to a huge unsigned
  // number.
  gtk_widget_set_sensitive(up, index > 0);
  connectSignal(up, "clicked", [this, key, index] { move(key, index - 1); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), up);

  GtkWidget* down = iconButton("go-down-symbolic", format(_("Move “%s” down"), title));
  tagControl(down, "down");
  gtk_widget_set_sensitive(down, index + 1 < count);
  connectSignal(down, "clicked", [this, key, index] { move(key, index + 1); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), down);

  GtkWidget* remove = iconButton("user-trash-symbolic", format(_("Remove “%s”"), title));
  tagControl(remove, "remove");
  connectSignal(remove, "clicked", [this, key] { callbacks_.remove(key); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), remove);

  addDragAndDrop(row, handle, key, index);
  addKeys(row, key, index, count);
  return row;
}

// The drag starts at the handle only, but the whole row accepts a drop. What travels is the
// record's key as a string, and the row dropped on supplies the target index.
void RecordListView::addDragAndDrop(GtkWidget* row, GtkWidget* handle, const std::string& key,
                                    std::size_t index) {
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_MOVE);
  connectSignal<GdkContentProvider*, double, double>(source, "prepare", [key](double, double) {
    return gdk_content_provider_new_typed(G_TYPE_STRING, key.c_str());
  });
  connectSignal<void, GdkDrag*>(source, "drag-begin", [source, row](GdkDrag*) {
    GdkPaintable* picture = gtk_widget_paintable_new(row);
    gtk_drag_source_set_icon(source, picture, 0, 0);
    // The drag source holds its own reference to the picture, so the one from
    // gtk_widget_paintable_new is given back.
    g_object_unref(picture);
  });
  gtk_widget_add_controller(handle, GTK_EVENT_CONTROLLER(source));

  // The dropped record takes the index of this row in the resulting list: A dropped on C in A, B,
  // C asks for index 2, which gives B, C, A.
  GtkDropTarget* target = gtk_drop_target_new(G_TYPE_STRING, GDK_ACTION_MOVE);
  connectSignal<gboolean, const GValue*, double, double>(
      target, "drop", [this, index](const GValue* value, double, double) -> gboolean {
        const char* dropped = g_value_get_string(value);
        if (dropped == nullptr) return FALSE;
        // Runs after the drop has ended: the move rebuilds the rows.
        runSoon([this, key = std::string(dropped), index] { move(key, index); });
        return TRUE;
      });
  gtk_widget_add_controller(row, GTK_EVENT_CONTROLLER(target));
}

// Buttons, keys and drops all come through here. A row dropped on itself stops at the check, so no
// edit is made. keys_ is left alone, as the new order arrives with the next show.
void RecordListView::move(const std::string& key, std::size_t index) {
  if (index < keys_.size() && keys_[index] == key) return;
  callbacks_.move(key, index);
}

// Moves past either end get no shortcut at all, so index - 1 cannot wrap and a single row has only
// Delete.
void RecordListView::addKeys(GtkWidget* row, const std::string& key, std::size_t index,
                             std::size_t count) {
  if (index > 0) {
    addShortcut(row, "<Alt>Up", [this, key, index] { move(key, index - 1); });
  }
  if (index + 1 < count) {
    addShortcut(row, "<Alt>Down", [this, key, index] { move(key, index + 1); });
  }
  addShortcut(row, "Delete", [this, key] { callbacks_.remove(key); });
}

}  // namespace quoxel::settings
