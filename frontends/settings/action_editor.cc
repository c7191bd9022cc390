#include "frontends/settings/action_editor.h"

#include <adwaita.h>
#include <gtksourceview/gtksource.h>

#include <string>
#include <utility>

#include "frontends/settings/application_chooser.h"
#include "frontends/settings/dialog_window.h"
#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/settings_window.h"
#include "model/action_icon.h"

namespace quoxel::settings {
namespace {

GtkWidget* group(const char* title, const char* description = nullptr) {
  GtkWidget* widget = adw_preferences_group_new();
  if (title != nullptr) adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(widget), title);
  if (description != nullptr) {
    adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(widget), description);
  }
  return widget;
}

GtkWidget* entryRow(const char* title, const std::string& text) {
  GtkWidget* row = adw_entry_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  gtk_editable_set_text(GTK_EDITABLE(row), text.c_str());
  return row;
}

std::string editableText(GtkWidget* editable) {
  return gtk_editable_get_text(GTK_EDITABLE(editable));
}

// The dialog; it deletes itself when its window goes.
class ActionEditorDialog {
 public:
  ActionEditorDialog(SettingsWindow& window, ActionModel action, bool isNew,
                     std::function<void(ActionModel)> save)
      : window_(window), action_(std::move(action)), save_(std::move(save)) {
    const bool isScript = action_.actionType() == ActionType::script;
    const char* title = isNew ? (isScript ? _("New Script Action") : _("New Application Action"))
                              : _("Edit Action");
    const DialogWindow dialog =
        makeDialog(window_.window(), title, 640, isScript ? 640 : 420, /*withCancel=*/true);
    dialog_ = dialog.window;
    connectSignal(dialog_, "destroy", [this] { delete this; });
    saveButton_ = textButton(isNew ? _("_Add") : _("_Save"));
    gtk_widget_add_css_class(saveButton_, "suggested-action");
    connectSignal(saveButton_, "clicked", [this] { saveAndClose(); });
    adw_header_bar_pack_end(ADW_HEADER_BAR(dialog.header), saveButton_);

    GtkWidget* page = adw_preferences_page_new();
    GtkWidget* about = group(nullptr);
    name_ = entryRow(_("Name"), action_.name);
    connectSignal(name_, "changed", [this] { validate(); });
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(about), name_);
    if (isScript) {
      shell_ = entryRow(_("Shell"), action_.shell);
      connectSignal(shell_, "changed", [this] { validate(); });
      adw_preferences_group_add(ADW_PREFERENCES_GROUP(about), shell_);
    } else {
      addApplicationRow(about);
    }
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(about), iconRow());
    adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), ADW_PREFERENCES_GROUP(about));
    if (isScript) adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), scriptGroup());

    validate();
    showDialog(dialog, {page});
    gtk_widget_grab_focus(name_);
  }

 private:
  void addApplicationRow(GtkWidget* about) {
    applicationRow_ = adw_action_row_new();
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(applicationRow_), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(applicationRow_), _("Application"));
    adw_action_row_set_subtitle(ADW_ACTION_ROW(applicationRow_),
                                displayPath(action_.applicationPath.value_or("")).c_str());
    GtkWidget* change = textButton(_("C_hange…"));
    gtk_widget_set_valign(change, GTK_ALIGN_CENTER);
    connectSignal(change, "clicked", [this] {
      chooseApplication(window_, [this](const ActionModel& chosen) {
        action_.applicationPath = chosen.applicationPath;
        adw_action_row_set_subtitle(ADW_ACTION_ROW(applicationRow_),
                                    displayPath(action_.applicationPath.value_or("")).c_str());
        updateIcon();
      });
    });
    adw_action_row_add_suffix(ADW_ACTION_ROW(applicationRow_), change);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(about), applicationRow_);
  }

  GtkWidget* iconRow() {
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), _("Icon"));
    iconHolder_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_valign(iconHolder_, GTK_ALIGN_CENTER);
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), iconHolder_);
    GtkWidget* choose = textButton(_("Choose _Image…"));
    gtk_widget_set_valign(choose, GTK_ALIGN_CENTER);
    connectSignal(choose, "clicked", [this] { chooseIcon(); });
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), choose);
    clearIcon_ = iconButton("edit-clear-symbolic", _("Use the standard icon"));
    connectSignal(clearIcon_, "clicked", [this] {
      action_.icon.reset();
      updateIcon();
    });
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), clearIcon_);
    updateIcon();
    return row;
  }

  AdwPreferencesGroup* scriptGroup() {
    GtkWidget* script =
        group(_("Script"),
              _("The selected items arrive in $1, their paths joined with spaces. For names with "
                "spaces, read QUOXEL_SELECTED_FILE_PATHS (one path a line) or QUOXEL_SELECTED_URIS "
                "(one URI a line); QUOXEL_SELECTION_FILE names a file with every path, each "
                "ending in a NUL byte, for any number of items: "
                "xargs -0 -a \"$QUOXEL_SELECTION_FILE\" wc -l"));
    GtkSourceLanguage* shell =
        gtk_source_language_manager_get_language(gtk_source_language_manager_get_default(), "sh");
    script_ = gtk_source_buffer_new_with_language(shell);
    GtkSourceStyleScheme* scheme = gtk_source_style_scheme_manager_get_scheme(
        gtk_source_style_scheme_manager_get_default(), "Adwaita");
    if (scheme != nullptr) gtk_source_buffer_set_style_scheme(script_, scheme);
    gtk_text_buffer_set_text(GTK_TEXT_BUFFER(script_), action_.script.c_str(), -1);
    GtkWidget* view = gtk_source_view_new_with_buffer(script_);
    g_object_unref(script_);  // the view holds it
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_source_view_set_show_line_numbers(GTK_SOURCE_VIEW(view), TRUE);
    gtk_source_view_set_auto_indent(GTK_SOURCE_VIEW(view), TRUE);
    gtk_source_view_set_tab_width(GTK_SOURCE_VIEW(view), 2);
    gtk_source_view_set_insert_spaces_instead_of_tabs(GTK_SOURCE_VIEW(view), TRUE);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), 6);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 6);
    setAccessibleLabel(view, _("Script"));
    // Tab indents inside the editor; Ctrl+Tab leaves it, as GTK's text views do.
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), view);
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller), 220);
    gtk_widget_add_css_class(scroller, "card");
    gtk_widget_set_overflow(scroller, GTK_OVERFLOW_HIDDEN);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(script), scroller);
    return ADW_PREFERENCES_GROUP(script);
  }

  void updateIcon() {
    while (GtkWidget* child = gtk_widget_get_first_child(iconHolder_)) {
      gtk_box_remove(GTK_BOX(iconHolder_), child);
    }
    Platform& extension = window_.extensionPlatform();
    gtk_box_append(GTK_BOX(iconHolder_),
                   imageWidget(nsImage(action_, extension.images, extension.mainBundle), 32));
    gtk_widget_set_sensitive(clearIcon_, action_.icon.has_value());
  }

  void chooseIcon() {
    FileChoice choice;
    choice.title = _("Choose an Icon");
    choice.acceptLabel = _("_Choose");
    choice.imagesOnly = true;
    chooseFiles(GTK_WINDOW(dialog_), choice, [this](std::vector<std::string> paths) {
      if (paths.empty()) return;
      gchar* contents = nullptr;
      gsize length = 0;
      GError* error = nullptr;
      if (!g_file_get_contents(paths.front().c_str(), &contents, &length, &error)) {
        window_.toast(format(_("The image cannot be read: %s"), error->message));
        g_clear_error(&error);
        return;
      }
      // One byte beyond the limit is enough for actionIconFromImage to refuse the file.
      Bytes bytes(contents, contents + std::min(length, kMaxIconFileBytes + 1));
      g_free(contents);
      Result<Bytes> icon = actionIconFromImage(bytes, window_.platform().images);
      if (!icon.ok()) {
        window_.toast(format(_("The image cannot be used: %s"), icon.status().message()));
        return;
      }
      action_.icon = std::move(icon).value();
      updateIcon();
    });
  }

  void validate() {
    bool ready = !editableText(name_).empty();
    if (shell_ != nullptr) ready = ready && !editableText(shell_).empty();
    gtk_widget_set_sensitive(saveButton_, ready);
  }

  void saveAndClose() {
    action_.name = editableText(name_);
    if (shell_ != nullptr) {
      action_.shell = editableText(shell_);
      GtkTextIter start;
      GtkTextIter end;
      gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(script_), &start, &end);
      gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(script_), &start, &end, FALSE);
      action_.script = text;
      g_free(text);
    }
    // Saving may rebuild the window's rows: it runs after this dialog has gone.
    runSoon([save = save_, action = action_] { save(action); });
    gtk_window_destroy(GTK_WINDOW(dialog_));
  }

  SettingsWindow& window_;
  ActionModel action_;
  std::function<void(ActionModel)> save_;
  GtkWidget* dialog_ = nullptr;
  GtkWidget* saveButton_ = nullptr;
  GtkWidget* name_ = nullptr;
  GtkWidget* shell_ = nullptr;
  GtkSourceBuffer* script_ = nullptr;
  GtkWidget* applicationRow_ = nullptr;
  GtkWidget* iconHolder_ = nullptr;
  GtkWidget* clearIcon_ = nullptr;
};

}  // namespace

void editAction(SettingsWindow& window, const ActionModel& action, bool isNew,
                std::function<void(ActionModel)> save) {
  new ActionEditorDialog(window, action, isNew, std::move(save));
}

}  // namespace quoxel::settings
