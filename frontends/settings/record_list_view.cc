/*
 * Shows an ordered list of records and turns what the user does to a row into callbacks that name
 * the record by its key. show() compares the new rows with those shown, keeps the string objects
 * of rows that look the same and splices the rest into the store; the list view then has bindRow
 * make widgets for rows in view and unbindRow drop them. The store, rows_ and index_ describe the
 * same order and have to change together. A move, removal or switch only asks the owner: the rows
 * change with the next show(). Work put off to a later turn of the main loop checks alive_ first.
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
// A record's name or path is shown to this many characters: a name of megabytes would otherwise
// be laid out whole, in the row and in every accessible name that quotes it.
constexpr std::size_t kShownTitleCharacters = 200;
constexpr std::size_t kShownSubtitleCharacters = 300;
// Dims what a disabled record's row shows, but not its switch.
constexpr char kDisabledStyle[] =
    "row.quoxel-disabled box.title, row.quoxel-disabled box.prefixes { opacity: 0.55; }"
    "list.quoxel-row { background: none; }";

// How many turns of the main loop a focus waits for its row to be made.
constexpr int kRefocusTries = 10;

// Stores the pointer and not a copy, so `control` has to outlive the widget: pass string literals.
void tagControl(GtkWidget* widget, const char* control) {
  g_object_set_data(G_OBJECT(widget), kControlData, const_cast<char*>(control));
}

// Searches depth first, starting with `widget` itself, because the action row nests its suffixes
// inside boxes of its own. Null when nothing below carries the tag.
GtkWidget* findControl(GtkWidget* widget, const std::string& control) {
  const char* tag = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kControlData));
  if (tag != nullptr && control == tag) return widget;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findControl(child, control)) return found;
  }
  return nullptr;
}

// Runs for each view but adds the style once per process. Without a display it returns before
// `added` is set, so that a later view tries again.
void addDisabledStyle() {
  static bool added = false;
  if (added || gdk_display_get_default() == nullptr) return;
  added = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kDisabledStyle, -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// The text belongs to the item's string object: copy it to keep it longer than that object. Null
// when the item holds none.
const char* itemKey(GtkListItem* item) {
  GObject* object = G_OBJECT(gtk_list_item_get_item(item));
  return object != nullptr ? gtk_string_object_get_string(GTK_STRING_OBJECT(object)) : nullptr;
}

}  // namespace

// Decides whether a row keeps its widgets, so every field that makeRow shows has to be compared
// here, or a change of it would stay invisible. Functions cannot be compared, so imageKey stands
// for `image`.
bool RecordRow::looksLike(const RecordRow& other) const {
  return key == other.key && title == other.title && subtitle == other.subtitle &&
         badge == other.badge && badgeLabel == other.badgeLabel && imageKey == other.imageKey &&
         isEnabled == other.isEnabled && warning == other.warning;
}

RecordListView::RecordListView(const std::string& placeholder, RecordListCallbacks callbacks)
    : store_(g_list_store_new(GTK_TYPE_STRING_OBJECT)), callbacks_(std::move(callbacks)) {
  addDisabledStyle();
  GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
  // `this` is the handlers' data, by which the destructor finds and disconnects them.
  g_signal_connect(factory, "setup", G_CALLBACK(setupRow), this);
  g_signal_connect(factory, "bind", G_CALLBACK(bindRow), this);
  g_signal_connect(factory, "unbind", G_CALLBACK(unbindRow), this);
  g_object_ref(store_);  // the selection model takes one reference
  view_ =
      gtk_list_view_new(GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(store_))), factory);
  gtk_widget_add_css_class(view_, "card");
  gtk_widget_set_valign(view_, GTK_ALIGN_START);
  // A plain clamp cannot scroll, so the scrolled window would put it in a viewport and the list
  // view would no longer know which rows are in view. This one hands the scrolling on to the list
  // view.
  GtkWidget* clamp = adw_clamp_scrollable_new();
  adw_clamp_scrollable_set_child(ADW_CLAMP_SCROLLABLE(clamp), view_);
  gtk_widget_set_margin_start(clamp, 12);
  gtk_widget_set_margin_end(clamp, 12);
  gtk_widget_set_margin_bottom(clamp, 24);
  GtkWidget* scroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), clamp);

  GtkWidget* empty = gtk_label_new(placeholder.c_str());
  gtk_widget_add_css_class(empty, "dim-label");
  gtk_widget_set_valign(empty, GTK_ALIGN_START);
  gtk_widget_set_margin_top(empty, 18);
  gtk_widget_set_margin_start(empty, 24);
  gtk_widget_set_margin_end(empty, 24);
  gtk_label_set_wrap(GTK_LABEL(empty), TRUE);

  stack_ = gtk_stack_new();
  gtk_widget_set_vexpand(stack_, TRUE);
  gtk_stack_add_named(GTK_STACK(stack_), empty, "empty");
  gtk_stack_add_named(GTK_STACK(stack_), scroller, "list");
}

// view_ is a plain pointer that is still used here, so the view's widgets have to exist until this
// has run.
RecordListView::~RecordListView() {
  *alive_ = false;
  // The view may outlive this object for a moment: its rows must not call back.
  g_signal_handlers_disconnect_by_data(gtk_list_view_get_factory(GTK_LIST_VIEW(view_)), this);
  g_object_unref(store_);
}

void RecordListView::show(std::vector<RecordRow> rows) {
  // Which record's control has the focus, to give it back afterwards.
  std::string focusKey;
  std::string focusControl;
  GtkRoot* root = gtk_widget_get_root(view_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  if (focus != nullptr && gtk_widget_is_ancestor(focus, view_)) {
    // Climbs from the focused widget to the view. The innermost tag wins, and the key sits on the
    // row further up: focus on a button tagged "up" gives "up" first and the record's key after
    // it. Focus on the row itself leaves focusControl empty.
    for (GtkWidget* at = focus; at != nullptr && at != view_; at = gtk_widget_get_parent(at)) {
      if (auto* control = static_cast<const char*>(g_object_get_data(G_OBJECT(at), kControlData));
          control != nullptr && focusControl.empty()) {
        focusControl = control;
      }
      if (auto* key = static_cast<const char*>(g_object_get_data(G_OBJECT(at), kKeyData))) {
        focusKey = key;
      }
    }
  }

  auto focused = index_.find(focusKey);
  // Only compared with the object shown after the splice, never followed, as the splice may free
  // it. The comparison holds because the new objects are made while the store still keeps the old
  // ones, so no new object can get an old one's address.
  gpointer focusObject = focused != index_.end() ? shownObject(focused->second) : nullptr;

  // A row that looks as before, at the ends of the list or not as before, keeps its object and
  // so its widgets; the others get new objects, and the view makes widgets for those in view.
  const std::size_t count = rows.size();
  std::vector<gpointer> objects(count);
  std::unordered_map<std::string, std::size_t> index;
  index.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Keys have to be unique. With a repeated key, emplace keeps the first position, and bindRow
    // would draw that first record for both rows.
    index.emplace(rows[i].key, i);
    auto old = index_.find(rows[i].key);
    // The ends matter because the first row's up button and the last row's down button are
    // insensitive. When A, B, C becomes A, B, row B goes from the middle to the end (1 + 1 == 2)
    // and needs new widgets, though its record is unchanged.
    const bool same = old != index_.end() && rows_[old->second].looksLike(rows[i]) &&
                      (old->second == 0) == (i == 0) &&
                      (old->second + 1 == rows_.size()) == (i + 1 == count);
    // Either way the entry owns one reference, which is released after the splice, when the store
    // has taken its own.
    objects[i] =
        same ? g_object_ref(shownObject(old->second)) : gtk_string_object_new(rows[i].key.c_str());
  }
  const std::size_t shown = rows_.size();
  // Narrows the splice to the stretch that differs, so the view leaves the rows around it alone.
  // With A, B, C, D shown and only C changed, the prefix is 2 and the suffix 1: the splice at 2
  // removes 4 - 2 - 1 = 1 object and inserts 1.
  std::size_t prefix = 0;
  while (prefix < shown && prefix < count && shownObject(prefix) == objects[prefix]) ++prefix;
  std::size_t suffix = 0;
  // Counting only what the prefix has left keeps the two stretches from overlapping, which would
  // make the unsigned lengths passed to the splice wrap round.
  while (suffix < shown - prefix && suffix < count - prefix &&
         shownObject(shown - 1 - suffix) == objects[count - 1 - suffix]) {
    ++suffix;
  }
  // Both have to be in place before the splice: it tells the view of the change, and bindRow then
  // looks up the new keys in them.
  rows_ = std::move(rows);
  index_ = std::move(index);
  g_list_store_splice(store_, prefix, shown - prefix - suffix, objects.data() + prefix,
                      count - prefix - suffix);
  for (gpointer object : objects) g_object_unref(object);
  gtk_stack_set_visible_child_name(GTK_STACK(stack_), rows_.empty() ? "empty" : "list");

  // A focused row made anew loses the focus when its old widgets go, and the view then gives
  // it to another row.
  if (auto at = index_.find(focusKey);
      at != index_.end() && shownObject(at->second) != focusObject) {
    refocus(focusKey, focusControl, kRefocusTries);
  }
}

// `position` has to be inside the store. The pointer is borrowed, good only while the store keeps
// that object, so show() takes a reference to those it puts back.
gpointer RecordListView::shownObject(std::size_t position) const {
  gpointer object = g_list_model_get_item(G_LIST_MODEL(store_), position);
  g_object_unref(object);  // the store holds it
  return object;
}

void RecordListView::refocus(const std::string& key, const std::string& control, int tries) {
  // The row's widgets are current once the view has bound the record's object shown now, which
  // it does when it lays itself out next.
  auto item = bound_.find(key);
  auto at = index_.find(key);
  // A later show() may have removed the record while this waited: then there is nothing to focus.
  if (at == index_.end()) return;
  // An entry in bound_ is not enough: it may still be the old row of the same key, about to go.
  // Only the object tells them apart.
  if (item == bound_.end() || gtk_list_item_get_item(item->second) != shownObject(at->second)) {
    if (tries > 0) {
      // Key and control are captured as copies, since the caller's strings are gone by the next
      // turn. Starting with 10 tries, the row is looked for at most 11 times.
      runSoon([this, key, control, tries, alive = alive_] {
        if (*alive) refocus(key, control, tries - 1);
      });
    }
    return;
  }
  // Undoes the nesting made by bindRow: the item's child is the list box, and its first child the
  // action row.
  GtkWidget* row = gtk_widget_get_first_child(gtk_list_item_get_child(item->second));
  // A button that no longer applies (up in the first row) hands the focus to the switch.
  GtkWidget* found = control.empty() ? nullptr : findControl(row, control);
  if (found == nullptr || !gtk_widget_get_sensitive(found)) found = findControl(row, "switch");
  if (found != nullptr) gtk_widget_grab_focus(found);
}

// Makes no widgets, since they depend on the record, which is known only in bindRow. Activation
// and selection are off because the list box inside handles the row.
void RecordListView::setupRow(GtkListItemFactory*, GtkListItem* item, gpointer) {
  gtk_list_item_set_activatable(item, FALSE);
  gtk_list_item_set_selectable(item, FALSE);
}

void RecordListView::bindRow(GtkListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<RecordListView*>(data);
  const char* key = itemKey(item);
  auto at = key != nullptr ? self->index_.find(key) : self->index_.end();
  if (at == self->index_.end()) return;
  GtkWidget* row =
      self->makeRow(self->rows_[at->second], at->second == 0, at->second + 1 == self->rows_.size());
  // A row of a list box needs one to be focused and activated in.
  GtkWidget* box = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(box), GTK_SELECTION_NONE);
  gtk_widget_add_css_class(box, "quoxel-row");
  gtk_list_box_append(GTK_LIST_BOX(box), row);
  gtk_list_item_set_child(item, box);
  self->bound_[key] = item;
  // Called last, so that isInView(key) already holds when the owner hears of the row.
  if (self->callbacks_.shown) self->callbacks_.shown(key);
}

void RecordListView::unbindRow(GtkListItemFactory*, GtkListItem* item, gpointer data) {
  auto* self = static_cast<RecordListView*>(data);
  if (const char* key = itemKey(item)) {
    auto at = self->bound_.find(key);
    // The view may bind a record's new object to another item before it unbinds the old one.
    // Erasing by key alone would then forget the new row.
    if (at != self->bound_.end() && at->second == item) {
      self->bound_.erase(at);
    }
  }
  gtk_list_item_set_child(item, nullptr);
}

GtkWidget* RecordListView::makeRow(const RecordRow& record, bool isFirst, bool isLast) {
  const std::string title = boundedText(record.title, kShownTitleCharacters);
  GtkWidget* row = adw_action_row_new();
  // Titles and subtitles are stored text, where "&" or "<" would otherwise be read as markup.
  // Turned off before either is set.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title.c_str());
  adw_action_row_set_title_lines(ADW_ACTION_ROW(row), 1);
  adw_action_row_set_subtitle(ADW_ACTION_ROW(row),
                              boundedText(record.subtitle, kShownSubtitleCharacters).c_str());
  // Rows of one height let the view place rows it has not made yet.
  adw_action_row_set_subtitle_lines(ADW_ACTION_ROW(row), 1);
  // The row owns this copy of the key, from which show() learns whose control has the focus.
  g_object_set_data_full(G_OBJECT(row), kKeyData, g_strdup(record.key.c_str()), g_free);
  if (!record.isEnabled) gtk_widget_add_css_class(row, "quoxel-disabled");

  // A prefix goes in front of those added before: the handle, added last, comes first.
  if (!record.warning.empty()) {
    GtkWidget* warning = gtk_image_new_from_icon_name("dialog-warning-symbolic");
    gtk_widget_add_css_class(warning, "warning");
    gtk_widget_set_size_request(warning, 24, 24);
    gtk_widget_set_tooltip_text(warning, record.warning.c_str());
    setAccessibleLabel(warning, record.warning);
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), warning);
  } else if (record.image) {
    GtkWidget* image = record.image();
    // As wide as the warning that may stand in its place, so that titles line up.
    gtk_widget_set_size_request(image, 24, 24);
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), image);
  }

  if (record.badge) {
    GtkWidget* badge = gtk_label_new(record.badge->c_str());
    // An empty badge still gets the width of a character, which holds the column open, but no
    // tooltip or label, as there is nothing to read out.
    gtk_label_set_width_chars(GTK_LABEL(badge), 1);
    gtk_widget_add_css_class(badge, "numeric");
    gtk_widget_add_css_class(badge, "heading");
    if (!record.badge->empty()) {
      gtk_widget_set_tooltip_text(badge, record.badgeLabel.c_str());
      setAccessibleLabel(badge, record.badgeLabel);
    }
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), badge);
  }
  GtkWidget* handle = gtk_image_new_from_icon_name("list-drag-handle-symbolic");
  gtk_widget_add_css_class(handle, "dim-label");
  gtk_widget_set_tooltip_text(handle, _("Drag to reorder"));
  adw_action_row_add_prefix(ADW_ACTION_ROW(row), handle);
  // The handlers below capture `key` by value, which copies the string even though this is a
  // reference. They need the copy: the record lies in rows_, which show() replaces while kept rows
  // live on.
  const std::string& key = record.key;
  GtkWidget* toggle = gtk_switch_new();
  // Set before the handler is connected, or making the row of an enabled record would report a
  // change by the user.
  gtk_switch_set_active(GTK_SWITCH(toggle), record.isEnabled);
  gtk_widget_set_valign(toggle, GTK_ALIGN_CENTER);
  gtk_widget_set_tooltip_text(toggle, _("Show in menus"));
  setAccessibleLabel(toggle, format(_("Enable “%s”"), title));
  tagControl(toggle, "switch");
  connectSignal<gboolean, gboolean>(toggle, "state-set", [this, key](gboolean state) {
    callbacks_.setEnabled(key, state);
    return FALSE;
  });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), toggle);

  if (callbacks_.edit) {
    GtkWidget* edit = iconButton("document-edit-symbolic", format(_("Edit “%s”"), title));
    tagControl(edit, "edit");
    connectSignal(edit, "clicked", [this, key] { callbacks_.edit(key); });
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), edit);
  }

  GtkWidget* up = iconButton("go-up-symbolic", format(_("Move “%s” up"), title));
  tagControl(up, "up");
  gtk_widget_set_sensitive(up, !isFirst);
  connectSignal(up, "clicked", [this, key] { step(key, -1); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), up);

  GtkWidget* down = iconButton("go-down-symbolic", format(_("Move “%s” down"), title));
  tagControl(down, "down");
  gtk_widget_set_sensitive(down, !isLast);
  connectSignal(down, "clicked", [this, key] { step(key, 1); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), down);

  GtkWidget* remove = iconButton("user-trash-symbolic", format(_("Remove “%s”"), title));
  tagControl(remove, "remove");
  connectSignal(remove, "clicked", [this, key] { callbacks_.remove(key); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), remove);

  addDragAndDrop(row, handle, key);
  addKeys(row, key);
  return row;
}

// Only the handle starts a drag, but the whole row takes a drop. What travels is the record's key
// as a string.
void RecordListView::addDragAndDrop(GtkWidget* row, GtkWidget* handle, const std::string& key) {
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_MOVE);
  connectSignal<GdkContentProvider*, double, double>(source, "prepare", [key](double, double) {
    return gdk_content_provider_new_typed(G_TYPE_STRING, key.c_str());
  });
  // Without this the drag would not show the row, since the source sits on the handle.
  connectSignal<void, GdkDrag*>(source, "drag-begin", [source, row](GdkDrag*) {
    GdkPaintable* picture = gtk_widget_paintable_new(row);
    gtk_drag_source_set_icon(source, picture, 0, 0);
    g_object_unref(picture);
  });
  gtk_widget_add_controller(handle, GTK_EVENT_CONTROLLER(source));

  GtkDropTarget* target = gtk_drop_target_new(G_TYPE_STRING, GDK_ACTION_MOVE);
  connectSignal<gboolean, const GValue*, double, double>(
      target, "drop", [this, key](const GValue* value, double, double) -> gboolean {
        const char* dropped = g_value_get_string(value);
        // Looked up at the time of the drop, because a row that keeps its widgets may have changed
        // its place since they were made.
        auto at = index_.find(key);
        if (dropped == nullptr || at == index_.end()) return FALSE;
        // Runs after the drop has ended: the move rebuilds the rows.
        runSoon([this, moved = std::string(dropped), index = at->second, alive = alive_] {
          if (*alive) move(moved, index);
        });
        return TRUE;
      });
  gtk_widget_add_controller(row, GTK_EVENT_CONTROLLER(target));
}

// `index` counts in the list that results: in A, B, C, D, dropping A on C asks for 2 and means B,
// C, A, D, while dropping D on B asks for 1 and means A, D, B, C. A key not in the list, such as
// other text dropped on a row, is ignored.
void RecordListView::move(const std::string& key, std::size_t index) {
  auto at = index_.find(key);
  if (at == index_.end() || index >= rows_.size() || at->second == index) return;
  callbacks_.move(key, index);
}

void RecordListView::step(const std::string& key, int by) {
  auto at = index_.find(key);
  // The position is unsigned, so one up from 0 would wrap round to a huge number. One down from
  // the last row gives rows_.size(), which move() turns away. Alt+Up and Alt+Down get here even
  // where the buttons are insensitive.
  if (at == index_.end() || (by < 0 && at->second == 0)) return;
  move(key, at->second + by);
}

void RecordListView::addKeys(GtkWidget* row, const std::string& key) {
  addShortcut(row, "<Alt>Up", [this, key] { step(key, -1); });
  addShortcut(row, "<Alt>Down", [this, key] { step(key, 1); });
  addShortcut(row, "Delete", [this, key] { callbacks_.remove(key); });
}

// The header has a clamp of its own outside the scroller, so it stays in place while the list
// scrolls. The side margins match those around the list, which keeps their edges in line.
GtkWidget* recordListPage(GtkWidget* header, const RecordListView& list) {
  GtkWidget* clamp = adw_clamp_new();
  adw_clamp_set_child(ADW_CLAMP(clamp), header);
  gtk_widget_set_margin_top(clamp, 24);
  gtk_widget_set_margin_bottom(clamp, 12);
  gtk_widget_set_margin_start(clamp, 12);
  gtk_widget_set_margin_end(clamp, 12);
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(page), clamp);
  gtk_box_append(GTK_BOX(page), list.widget());
  return page;
}

}  // namespace quoxel::settings
