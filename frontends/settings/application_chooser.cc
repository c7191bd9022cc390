/*
 * Shows a dialog of the installed applications and turns the row activated, or a program picked
 * from a file chooser, into a new action for the caller's callback. The applications are read
 * once, when the dialog is built, and rows refer to them by index. Both ways of choosing end in
 * choose(), which queues the callback and then destroys the window; the window's "destroy" signal
 * deletes the dialog object.
 */
#include "frontends/settings/application_chooser.h"

#include <adwaita.h>
#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontends/settings/dialog_window.h"
#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "platform/linux/process_application.h"

namespace quoxel::settings {
namespace {

// The key under which each row keeps its case-folded name, for the search filter to read.
constexpr char kSearchData[] = "quoxel-search-text";

// An installed application the desktop shows in its menus.
struct InstalledApplication {
  std::string name;
  std::string file;  // the .desktop file
  GIcon* icon;       // owned by the list
};

// Reads the applications GIO knows, sorted by name. The caller takes over one reference to each
// icon that is not null.
std::vector<InstalledApplication> installedApplications() {
  std::vector<InstalledApplication> found;
  GList* all = g_app_info_get_all();
  for (GList* at = all; at != nullptr; at = at->next) {
    GAppInfo* info = G_APP_INFO(at->data);
    const char* file = G_IS_DESKTOP_APP_INFO(info)
                           ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info))
                           : nullptr;
    // An entry without a .desktop file is left out because the action is made from that file's
    // path.
    if (!g_app_info_should_show(info) || file == nullptr) continue;
    // The icon is only borrowed from `info`, which goes with the list below, so a reference is
    // taken for the entry. The name and path are copied into strings.
    GIcon* icon = g_app_info_get_icon(info);
    found.push_back({g_app_info_get_display_name(info), file,
                     icon != nullptr ? G_ICON(g_object_ref(icon)) : nullptr});
  }
  g_list_free_full(all, g_object_unref);
  // Collation follows the user's locale. Plain byte order would put "Zoo" before "archive", since
  // capitals come first there.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return g_utf8_collate(a.name.c_str(), b.name.c_str()) < 0;
  });
  return found;
}

// The dialog; it deletes itself when its window goes.
class ApplicationChooser {
 public:
  // applications_ is filled before the rows are made and not changed afterwards, so the indexes
  // the rows hold stay valid. The context is kept by reference and must outlive the dialog.
  ApplicationChooser(const PageContext& context, std::function<void(ActionModel)> chosen)
      : context_(context), chosen_(std::move(chosen)), applications_(installedApplications()) {
    const DialogWindow dialog = makeDialog(context_.parent, _("Choose an Application"), 520, 600,
                                           /*withCancel=*/true);
    dialog_ = dialog.window;
    // Nothing else owns this object. Once the window is destroyed, no member may be touched.
    connectSignal(dialog_, "destroy", [this] { delete this; });
    GtkWidget* program = textButton(_("Other _Program…"));
    connectSignal(program, "clicked", [this] { chooseProgram(); });
    adw_header_bar_pack_end(ADW_HEADER_BAR(dialog.header), program);

    search_ = gtk_search_entry_new();
    setAccessibleLabel(search_, _("Search applications"));
    gtk_widget_set_margin_start(search_, 12);
    gtk_widget_set_margin_end(search_, 12);
    gtk_widget_set_margin_top(search_, 12);

    list_ = gtk_list_box_new();
    gtk_widget_add_css_class(list_, "boxed-list");
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list_), GTK_SELECTION_NONE);
    setAccessibleLabel(list_, _("Installed applications"));
    for (std::size_t i = 0; i < applications_.size(); ++i) {
      gtk_list_box_append(GTK_LIST_BOX(list_), applicationRow(i));
    }
    gtk_list_box_set_filter_func(
        GTK_LIST_BOX(list_),
        [](GtkListBoxRow* row, gpointer data) -> gboolean {
          auto* search = static_cast<GtkEditable*>(data);
          // Both sides are case-folded, so "EDIT" finds "Text Editor". The folded copy is new
          // memory, freed below after the comparison.
          gchar* wanted = g_utf8_casefold(gtk_editable_get_text(search), -1);
          const char* text =
              static_cast<const char*>(g_object_get_data(G_OBJECT(row), kSearchData));
          // An empty search is found at position 0 of any name, so it shows all rows.
          const bool shown = text != nullptr && std::string(text).find(wanted) != std::string::npos;
          g_free(wanted);
          return shown;
        },
        search_, nullptr);
    connectSignal(search_, "search-changed",
                  [this] { gtk_list_box_invalidate_filter(GTK_LIST_BOX(list_)); });
    // Enter in the search takes the first application it shows.
    connectSignal(search_, "activate", [this] {
      // GtkSearchEntry sends "search-changed" after a short delay, so Enter can come before it.
      // Filtering again here keeps Enter from taking a row that the typed text no longer matches.
      gtk_list_box_invalidate_filter(GTK_LIST_BOX(list_));
      for (GtkWidget* row = gtk_widget_get_first_child(list_); row != nullptr;
           row = gtk_widget_get_next_sibling(row)) {
        // The list box marks rows its filter hides as not child-visible, so the first one that
        // passes is the top row on screen.
        if (GTK_IS_LIST_BOX_ROW(row) && gtk_widget_get_child_visible(row)) {
          g_signal_emit_by_name(row, "activate");
          // Activating the row closes the dialog and deletes this object, so the loop must not go
          // on to the next row.
          return;
        }
      }
    });

    GtkWidget* clamp = adw_clamp_new();
    adw_clamp_set_child(ADW_CLAMP(clamp), list_);
    gtk_widget_set_margin_top(clamp, 12);
    gtk_widget_set_margin_bottom(clamp, 12);
    gtk_widget_set_margin_start(clamp, 12);
    gtk_widget_set_margin_end(clamp, 12);
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), clamp);
    showDialog(dialog, {search_, scroller});
    gtk_widget_grab_focus(search_);
  }

  // Drops the references taken in installedApplications().
  ~ApplicationChooser() {
    for (InstalledApplication& application : applications_) {
      if (application.icon != nullptr) g_object_unref(application.icon);
    }
  }

 private:
  GtkWidget* applicationRow(std::size_t index) {
    const InstalledApplication& application = applications_[index];
    GtkWidget* row = adw_action_row_new();
    // Names are plain text: with markup on, a "&" or "<" in one would be parsed. Set before the
    // title for that reason.
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), application.name.c_str());
    // The file's base name tells apart entries that share a display name.
    gchar* base = g_path_get_basename(application.file.c_str());
    adw_action_row_set_subtitle(ADW_ACTION_ROW(row), base);
    g_free(base);
    GtkWidget* icon = application.icon != nullptr
                          ? gtk_image_new_from_gicon(application.icon)
                          : gtk_image_new_from_icon_name("application-x-executable");
    gtk_image_set_icon_size(GTK_IMAGE(icon), GTK_ICON_SIZE_LARGE);
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), icon);
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), TRUE);
    // The row owns the folded name and frees it with g_free when it goes.
    g_object_set_data_full(G_OBJECT(row), kSearchData,
                           g_utf8_casefold(application.name.c_str(), -1), g_free);
    connectSignal(row, "activated", [this, index] {
      ActionModel action(applications_[index].file);
      action.name = applications_[index].name;
      choose(std::move(action));
    });
    return row;
  }

  void chooseProgram() {
    FileChoice choice;
    choice.title = _("Choose a Program");
    choice.acceptLabel = _("_Choose");
    chooseFiles(GTK_WINDOW(dialog_), choice, [this](std::vector<std::string> paths) {
      // On an empty choice the dialog stays open, as it does after a refusal below, so that the
      // user can pick something else.
      if (paths.empty()) return;
      // Resolved only to learn whether the program can be started; the launch itself is not used.
      Result<ApplicationLaunch> launch = resolveApplication(paths.front());
      if (!launch.ok()) {
        context_.toast(
            format(_("This cannot be used as an application: %s"), launch.status().message()));
        return;
      }
      ActionModel action(paths.front());
      if (action.name.empty()) {
        gchar* base = g_path_get_basename(paths.front().c_str());
        action.name = base;
        g_free(base);
      }
      choose(std::move(action));
    });
  }

  // Takes the action by value, since it must outlive this dialog. The queued call holds copies of
  // the callback and the action and not `this`, which close() deletes; so close() comes last.
  void choose(ActionModel action) {
    // The choice may rebuild the window's rows: it runs after this dialog has gone.
    runSoon([chosen = chosen_, action = std::move(action)] { chosen(action); });
    close();
  }

  void close() { gtk_window_destroy(GTK_WINDOW(dialog_)); }

  const PageContext& context_;
  std::function<void(ActionModel)> chosen_;
  std::vector<InstalledApplication> applications_;
  GtkWidget* dialog_ = nullptr;
  GtkWidget* search_ = nullptr;
  GtkWidget* list_ = nullptr;
};

}  // namespace

// No pointer is kept: the object lives until its window is destroyed.
void chooseApplication(const PageContext& context, std::function<void(ActionModel)> chosen) {
  new ApplicationChooser(context, std::move(chosen));
}

}  // namespace quoxel::settings
