/*
 * Shows the icons of the display's theme in a grid and hands the name of the picked one to a
 * callback. The names pass through a chain of list models: the sorted list, a filter fed by the
 * search entry, a single selection, then the grid, whose cells come from a factory. The button,
 * Enter in the search and activating a cell all end in pick(), which calls back and then destroys
 * the window. Destroying the window also frees the object behind it, so a dialog closed in another
 * way ends without a call.
 */
#include "frontends/settings/icon_chooser.h"

#include <adwaita.h>

#include <utility>

#include "frontends/settings/dialog_window.h"
#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {
namespace {

// The icon names of the display's theme, sorted.
GtkStringList* themeIconNames() {
  GtkIconTheme* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
  gchar** names = gtk_icon_theme_get_icon_names(theme);
  const guint count = g_strv_length(names);
  // The theme gives the names in no order to rely on. The comparison is by bytes, so capitals come
  // before small letters and the locale plays no part.
  g_qsort_with_data(
      names, static_cast<gint>(count), sizeof(gchar*),
      [](gconstpointer a, gconstpointer b, gpointer) {
        return g_strcmp0(*static_cast<gchar* const*>(a), *static_cast<gchar* const*>(b));
      },
      nullptr);
  // The list copies the strings, so the array can be freed right after.
  GtkStringList* list = gtk_string_list_new(names);
  g_strfreev(names);
  return list;
}

// A cell of the grid: the icon above its name.
GtkListItemFactory* iconCells() {
  GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
  connectSignal<void, GtkListItem*>(factory, "setup", [](GtkListItem* item) {
    GtkWidget* cell = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_margin_top(cell, 6);
    gtk_widget_set_margin_bottom(cell, 6);
    GtkWidget* image = gtk_image_new();
    gtk_image_set_pixel_size(GTK_IMAGE(image), 32);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_width_chars(GTK_LABEL(label), 12);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 12);
    gtk_widget_add_css_class(label, "caption");
    gtk_box_append(GTK_BOX(cell), image);
    gtk_box_append(GTK_BOX(cell), label);
    gtk_list_item_set_child(item, cell);
  });
  // The grid reuses its cells while scrolling, so the image, the text and the tooltip are all set
  // anew on each bind. The two children are found by position, image first and label last, which
  // ties this to the order of the appends in "setup".
  connectSignal<void, GtkListItem*>(factory, "bind", [](GtkListItem* item) {
    const char* name =
        gtk_string_object_get_string(GTK_STRING_OBJECT(gtk_list_item_get_item(item)));
    GtkWidget* cell = gtk_list_item_get_child(item);
    gtk_image_set_from_icon_name(GTK_IMAGE(gtk_widget_get_first_child(cell)), name);
    gtk_label_set_text(GTK_LABEL(gtk_widget_get_last_child(cell)), name);
    // The label is about 12 characters wide and drops the middle of a longer name; the tooltip has
    // it whole.
    gtk_widget_set_tooltip_text(cell, name);
  });
  return factory;
}

// The dialog; it deletes itself when its window goes.
class IconChooser {
 public:
  IconChooser(GtkWindow* parent, std::function<void(const std::string&)> chosen)
      : chosen_(std::move(chosen)) {
    const DialogWindow dialog =
        makeDialog(parent, _("Choose a Theme Icon"), 560, 560, /*withCancel=*/true);
    dialog_ = dialog.window;
    connectSignal(dialog_, "destroy", [this] { delete this; });
    GtkWidget* choose = textButton(_("_Choose"));
    gtk_widget_add_css_class(choose, "suggested-action");
    // When the search leaves nothing, the selected position is GTK_INVALID_LIST_POSITION, for
    // which pick() does nothing.
    connectSignal(choose, "clicked",
                  [this] { pick(gtk_single_selection_get_selected(selection_)); });
    adw_header_bar_pack_end(ADW_HEADER_BAR(dialog.header), choose);

    GtkWidget* search = gtk_search_entry_new();
    setAccessibleLabel(search, _("Search icons"));
    gtk_widget_set_margin_start(search, 12);
    gtk_widget_set_margin_end(search, 12);
    gtk_widget_set_margin_top(search, 12);
    GtkStringFilter* filter = gtk_string_filter_new(
        gtk_property_expression_new(GTK_TYPE_STRING_OBJECT, nullptr, "string"));
    gtk_string_filter_set_match_mode(filter, GTK_STRING_FILTER_MATCH_MODE_SUBSTRING);
    g_object_bind_property(search, "text", filter, "search", G_BINDING_DEFAULT);
    GtkFilterListModel* shown =
        gtk_filter_list_model_new(G_LIST_MODEL(themeIconNames()), GTK_FILTER(filter));
    selection_ = gtk_single_selection_new(G_LIST_MODEL(shown));
    // The best match of a search is the first one left: Enter takes it.
    connectSignal(search, "search-changed",
                  [this] { gtk_single_selection_set_selected(selection_, 0); });
    // GTK delays "search-changed" a little, so Enter can come before the selection has moved.
    // Position 0 of the filtered list is right either way.
    connectSignal(search, "activate", [this] { pick(0); });

    GtkWidget* grid = gtk_grid_view_new(GTK_SELECTION_MODEL(selection_), iconCells());
    gtk_grid_view_set_max_columns(GTK_GRID_VIEW(grid), 6);
    setAccessibleLabel(grid, _("Theme icons"));
    connectSignal<void, guint>(grid, "activate", [this](guint position) { pick(position); });
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), grid);
    gtk_widget_set_vexpand(scroller, TRUE);
    showDialog(dialog, {search, scroller});
    gtk_widget_grab_focus(search);
  }

 private:
  // `position` counts in the filtered list, not in the full one. A position past its end gives
  // null, as for Enter with no match, and the dialog then stays open.
  void pick(guint position) {
    GObject* item =
        static_cast<GObject*>(g_list_model_get_item(G_LIST_MODEL(selection_), position));
    if (item == nullptr) return;
    const std::string name = gtk_string_object_get_string(GTK_STRING_OBJECT(item));
    g_object_unref(item);
    chosen_(name);
    // This comes last: the "destroy" handler deletes this object, so no member may be used
    // afterwards.
    gtk_window_destroy(GTK_WINDOW(dialog_));
  }

  std::function<void(const std::string&)> chosen_;
  GtkWidget* dialog_ = nullptr;
  GtkSingleSelection* selection_ = nullptr;  // owned by the grid
};

}  // namespace

void chooseThemeIcon(GtkWindow* parent, std::function<void(const std::string&)> chosen) {
  new IconChooser(parent, std::move(chosen));
}

}  // namespace quoxel::settings
