/*
 * Finds actions in the user's files of other file managers and imports the ones the user checks.
 * On a start with no stored action, a message dialog offers this until it has been answered, which
 * a small key file remembers; the import list can also be opened directly. ImportList compares the
 * found actions with the editor's snapshot to make its rows, and each check button writes straight
 * into its row. Importing reads those rows back, passes actions and then folders to the editor,
 * reports each result and destroys the window.
 */
#include "frontends/settings/import_dialog.h"

#include <adwaita.h>

#include <algorithm>
#include <string>
#include <utility>

#include "frontends/settings/core/import_list.h"
#include "frontends/settings/dialog_window.h"
#include "frontends/settings/gtk_support.h"
#include "importers/linux/action_files.h"

namespace quoxel::settings {
namespace {

// The window's own state, not the shared settings: whether the first start's offer was answered.
constexpr char kStateGroup[] = "First Start";
constexpr char kImportOfferedKey[] = "importOffered";

// With XDG_STATE_HOME unset, this is ~/.local/state/quoxel/settings-window.ini.
std::string stateFile() {
  return std::string(g_get_user_state_dir()) + "/quoxel/settings-window.ini";
}

// A missing file, a file that cannot be parsed and a missing key all count as not offered yet.
bool wasImportOffered() {
  GKeyFile* state = g_key_file_new();
  const bool offered =
      g_key_file_load_from_file(state, stateFile().c_str(), G_KEY_FILE_NONE, nullptr) &&
      g_key_file_get_boolean(state, kStateGroup, kImportOfferedKey, nullptr);
  g_key_file_free(state);
  return offered;
}

// Best effort: a state that cannot be written offers the import again next time.
void rememberImportOffered() {
  const std::string path = stateFile();
  GKeyFile* state = g_key_file_new();
  // The file is loaded before the key is set so that its other keys and comments survive the save.
  // If loading fails, as on the first run, the state starts empty and the saved file holds this
  // key alone.
  g_key_file_load_from_file(state, path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
  g_key_file_set_boolean(state, kStateGroup, kImportOfferedKey, TRUE);
  char* folder = g_path_get_dirname(path.c_str());
  // Succeeds too when the folder exists already; mode 0700 keeps a newly made one to the user.
  if (g_mkdir_with_parents(folder, 0700) == 0) {
    g_key_file_save_to_file(state, path.c_str(), nullptr);
  }
  g_free(folder);
  g_key_file_free(state);
}

std::vector<FoundAction> findActions(const PageContext& context) {
  return readActionFiles(standardActionFiles(/*system=*/false), context.platform.images);
}

// The formats by their own names, which are not translated.
std::string formatName(const std::string& format) {
  if (format == "nemo") return "Nemo";
  if (format == "thunar") return "Thunar";
  if (format == "kde") return "KDE";
  if (format == "fma") return "FileManager-Actions";
  return "";
}

// What the record a row makes is, in a line.
std::string becomes(const ActionModel& action) {
  // An application's line is complete here; the shell, the arguments and the place of output
  // matter for scripts.
  if (action.actionType() == ActionType::application) {
    return format(_("Opens the selection with %s"),
                  displayPath(action.applicationPath.value_or("")));
  }
  // Each setting adds its own piece: shell "bash", arguments "perItem" and runIn "terminal" on an
  // enabled action give "Runs a script with bash, once per item, in a terminal". Values not tested
  // here add nothing.
  std::string text = format(_("Runs a script with %s"), action.shell);
  if (action.arguments == "perItem") text += _(", once per item");
  if (action.runIn == "terminal") text += _(", in a terminal");
  if (action.runIn == "output") text += _(", showing its output");
  if (!action.isEnabled) text += _(", disabled");
  return text;
}

// A line of a row's text, below its check button; selectable, to be copied.
GtkWidget* line(const std::string& text, const char* cssClass) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  // Paths and scripts can hold long stretches without a space, so a line may also break inside a
  // word.
  gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  if (cssClass != nullptr) gtk_widget_add_css_class(label, cssClass);
  gtk_widget_set_margin_start(label, 28);
  return label;
}

// The script a row's record runs is shown up to this many characters.
constexpr std::size_t kShownScriptCharacters = 400;

// The list; it deletes itself when its window goes.
class ImportList {
 public:
  // The rows are worked out once, against the snapshot at opening; later edits to the settings do
  // not change what the window shows.
  ImportList(const PageContext& context, const std::vector<FoundAction>& found)
      : context_(context),
        rows_(importRows(found, context.editor.snapshot().actions)),
        folders_(importFolders(found, context.editor.snapshot().folders, g_get_home_dir())) {
    const DialogWindow dialog =
        makeDialog(context_.parent, _("Import Actions"), 640, 600, /*withCancel=*/true);
    dialog_ = dialog.window;
    connectSignal(dialog_, "destroy", [this] { delete this; });
    // Made before the rows, since updateButton(), which their check buttons call, needs it.
    import_ = textButton(_("_Import"));
    gtk_widget_add_css_class(import_, "suggested-action");
    connectSignal(import_, "clicked", [this] { importChecked(); });
    adw_header_bar_pack_end(ADW_HEADER_BAR(dialog.header), import_);

    GtkWidget* actions = boxedList();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      gtk_list_box_append(GTK_LIST_BOX(actions), actionRow(i));
    }
    // With nothing found the window still opens, and this text says so above an empty list.
    std::vector<GtkWidget*> parts = {
        intro(rows_.empty() ? _("No actions of Nemo, Thunar, KDE or FileManager-Actions were "
                                "found in your files.")
                            : _("Actions found in the files of other file managers. The checked "
                                "ones are added to the list; one imported before is updated in "
                                "place.")),
        actions};
    if (!folders_.empty()) {
      GtkWidget* folders = boxedList();
      for (std::size_t i = 0; i < folders_.size(); ++i) {
        gtk_list_box_append(GTK_LIST_BOX(folders), folderRow(i));
      }
      parts.push_back(
          intro(_("Their file managers show some of these actions only in the "
                  "folders below. Quoxel shows every action in the folders it "
                  "watches: check a folder to watch it.")));
      parts.push_back(folders);
    }
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    for (GtkWidget* part : parts) gtk_box_append(GTK_BOX(content), part);
    for (auto margin : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                        gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
      margin(content, 18);
    }
    GtkWidget* scrolled = gtk_scrolled_window_new();
    // Without horizontal scrolling the content has to fit the window's width, which makes the
    // labels wrap.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), content);
    // The rows set their check buttons without calling this, so the button's first state is worked
    // out here, once all of them exist.
    updateButton();
    showDialog(dialog, {scrolled});
  }

 private:
  static GtkWidget* boxedList() {
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
    gtk_widget_add_css_class(list, "boxed-list");
    return list;
  }

  static GtkWidget* intro(const char* text) {
    GtkWidget* label = line(text, "dim-label");
    // Takes back the indent line() gives, as there is no check button above this text.
    gtk_widget_set_margin_start(label, 0);
    return label;
  }

  // A row: a check button labelled `label` as it is (no mnemonic) that keeps `*checked`, and
  // the lines below it added by the caller.
  GtkWidget* checkRow(const std::string& label, bool* checked, bool sensitive) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    for (auto margin : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                        gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
      margin(box, 8);
    }
    GtkWidget* check = gtk_check_button_new_with_label(label.c_str());
    // Set before the handler is connected, so that building a row neither writes to `*checked` nor
    // updates the button.
    gtk_check_button_set_active(GTK_CHECK_BUTTON(check), *checked);
    gtk_widget_set_sensitive(check, sensitive);
    // The handler keeps the bare pointer `checked` for as long as the check button lives, so the
    // row it points into must stay where it is.
    connectSignal<void, GParamSpec*>(check, "notify::active", [this, checked, check](GParamSpec*) {
      *checked = gtk_check_button_get_active(GTK_CHECK_BUTTON(check));
      updateButton();
    });
    gtk_box_append(GTK_BOX(box), check);
    return box;
  }

  GtkWidget* actionRow(std::size_t index) {
    ImportRow& found = rows_[index];
    GtkWidget* box = checkRow(found.name, &found.checked, found.action.has_value());
    gtk_box_append(GTK_BOX(box),
                   line((found.format.empty() ? "" : formatName(found.format) + " · ") +
                            displayPath(found.file),
                        "dim-label"));
    // Without an action the row cannot be checked by hand, and its first note is the reason shown.
    // Such a row must therefore carry at least one note.
    if (!found.action) {
      gtk_box_append(GTK_BOX(box),
                     line(format(_("Cannot be imported: %s"), found.notes.front()), "error"));
      return box;
    }
    // The description is wrapped, not replaced: an unchanged action reads "Imported already,
    // unchanged: Runs a script with bash". Any other change but an update shows the description
    // alone.
    std::string status = becomes(*found.action);
    if (found.change == ImportChange::unchanged) {
      status = format(_("Imported already, unchanged: %s"), status);
    } else if (found.change == ImportChange::updated) {
      status = format(_("Updates the imported action: %s"), status);
    }
    gtk_box_append(GTK_BOX(box), line(status, nullptr));
    if (found.action->actionType() == ActionType::script) {
      // The text is cut first and trimmed second. A script that was cut ends in "…", so the loop
      // strips the final newlines of a script shown whole, which would add blank lines to the row.
      std::string script = boundedText(found.action->script, kShownScriptCharacters);
      while (!script.empty() && script.back() == '\n') script.pop_back();
      gtk_box_append(GTK_BOX(box), line(script, "monospace"));
    }
    // For an action that can be imported, the notes name the parts of it that are lost.
    for (const std::string& dropped : found.notes) {
      gtk_box_append(GTK_BOX(box),
                     line(format(_("Has no counterpart here: %s"), dropped), "warning"));
    }
    return box;
  }

  GtkWidget* folderRow(std::size_t index) {
    ImportFolder& folder = folders_[index];
    // A folder that is gone keeps its row, with the reason below, but its check button cannot be
    // used.
    const bool exists = g_file_test(folder.path.c_str(), G_FILE_TEST_IS_DIR);
    GtkWidget* box = checkRow(displayPath(folder.path), &folder.checked, exists);
    std::string names;
    for (const std::string& name : folder.actions) names += (names.empty() ? "" : ", ") + name;
    gtk_box_append(GTK_BOX(box), line(format(_("Named by %s"), names), "dim-label"));
    if (!exists) gtk_box_append(GTK_BOX(box), line(_("There is no such folder."), "error"));
    return box;
  }

  // Both lists are counted anew on each toggle; one checked row in either is enough to enable the
  // button.
  void updateButton() {
    bool any = false;
    for (const ImportRow& row : rows_) any |= row.checked;
    for (const ImportFolder& folder : folders_) any |= folder.checked;
    gtk_widget_set_sensitive(import_, any);
  }

  void importChecked() {
    std::vector<ActionModel> chosen;
    for (const ImportRow& row : rows_) {
      if (row.checked && row.action) chosen.push_back(*row.action);
    }
    std::vector<std::string> folders;
    for (const ImportFolder& folder : folders_) {
      if (folder.checked) folders.push_back(folder.path);
    }
    if (!chosen.empty()) {
      std::vector<ImportChange> changes;
      // `changes` is filled by the call. Actions already stored in the same form are left out of
      // the count: updated, unchanged, updated is reported as 2 actions imported.
      const EditResult result = context_.editor.importActions(chosen, changes);
      std::size_t changed = 0;
      for (ImportChange change : changes) changed += change != ImportChange::unchanged ? 1 : 0;
      context_.report(result, format(ngettext("%s action imported", "%s actions imported", changed),
                                     std::to_string(changed)));
    }
    // The folders are a second edit with its own report, made whatever the result of the first.
    if (!folders.empty()) {
      context_.report(context_.editor.addFolders(folders),
                      format(ngettext("%s folder watched", "%s folders watched", folders.size()),
                             std::to_string(folders.size())));
    }
    // Deletes this object through the "destroy" handler, so it has to stay the last step.
    gtk_window_destroy(GTK_WINDOW(dialog_));
  }

  // A reference, not a copy: the context must outlive the window.
  const PageContext& context_;
  // The check buttons hold pointers to the `checked` fields inside these two vectors. Neither may
  // be resized, sorted or assigned while the window is open.
  std::vector<ImportRow> rows_;
  std::vector<ImportFolder> folders_;
  GtkWidget* dialog_ = nullptr;
  GtkWidget* import_ = nullptr;
};

}  // namespace

void showImportList(const PageContext& context) { new ImportList(context, findActions(context)); }

void offerImportOnFirstStart(const PageContext& context) {
  const SettingsSnapshot& snapshot = context.editor.snapshot();
  // These checks come first so that an ordinary start does not read the other file managers'
  // files. A read error ends the offer too: an empty list counts only when the settings could be
  // read.
  if (!snapshot.actions.empty() || snapshot.readError || wasImportOffered()) return;
  std::vector<FoundAction> found = findActions(context);
  // Nothing is remembered here, so a later start looks again and can still make the offer.
  if (!anyImportable(found)) return;
  // The formats the importable actions are in, in the order found.
  std::vector<std::string> formats;
  // Each name is listed once, and actions that cannot be imported do not count: importable ones in
  // nemo, kde and nemo give "Nemo, KDE".
  for (const FoundAction& action : found) {
    const std::string name = formatName(action.source.format);
    if (action.action && std::find(formats.begin(), formats.end(), name) == formats.end()) {
      formats.push_back(name);
    }
  }
  std::string names;
  for (const std::string& name : formats) names += (names.empty() ? "" : ", ") + name;
  GtkWidget* offer = adw_message_dialog_new(
      context.parent, _("Import actions from other file managers?"),
      format(_("Your files hold actions of %s. Imported, they show in every file manager "
               "Quoxel serves."),
             names)
          .c_str());
  adw_message_dialog_add_responses(ADW_MESSAGE_DIALOG(offer), "later", _("_Not Now"), "import",
                                   _("_Import…"), nullptr);
  adw_message_dialog_set_response_appearance(ADW_MESSAGE_DIALOG(offer), "import",
                                             ADW_RESPONSE_SUGGESTED);
  adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(offer), "import");
  // Closing the dialog without choosing a button counts as "Not Now".
  adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(offer), "later");
  gtk_window_set_destroy_with_parent(GTK_WINDOW(offer), TRUE);
  // The handler owns the found actions, as it runs after this function has returned; the context
  // is held by reference and must still exist then.
  connectSignal<void, const char*>(offer, "response",
                                   [&context, found = std::move(found)](const char* response) {
                                     // Stored for either answer and before the list opens, so
                                     // cancelling the list does not bring the offer back.
                                     rememberImportOffered();
                                     if (std::string(response) == "import")
                                       new ImportList(context, found);
                                   });
  gtk_window_present(GTK_WINDOW(offer));
}

}  // namespace quoxel::settings
