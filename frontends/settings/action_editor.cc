/*
 * Edits a copy of one action record in a dialog that owns itself. The constructor builds the rows
 * from the record; rows that only a script has leave their members null for an application, and
 * validate() and edited() test for that. Typed values stay in the widgets until edited() reads
 * them, while a chosen icon or application path goes straight into action_ and a pressed shortcut
 * into shortcut_. Saving builds the record, checks it, queues the caller's callback and destroys
 * the window, which deletes the object.
 */
#include "frontends/settings/action_editor.h"

#include <adwaita.h>
#include <gtksourceview/gtksource.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontends/settings/application_chooser.h"
#include "frontends/settings/choice_buttons.h"
#include "frontends/settings/conditions_editor.h"
#include "frontends/settings/core/action_form.h"
#include "frontends/settings/dialog_window.h"
#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/icon_chooser.h"
#include "model/action_checks.h"
#include "model/action_icon.h"

namespace quoxel::settings {
namespace {

// Either text may be null and is then left unset. The group that holds the name starts without
// both, and saveAndClose() later puts a refusal in its description.
GtkWidget* group(const char* title, const char* description = nullptr) {
  GtkWidget* widget = adw_preferences_group_new();
  if (title != nullptr) adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(widget), title);
  if (description != nullptr) {
    adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(widget), description);
  }
  return widget;
}

// The text is set before the caller can connect a handler, so filling in the stored value does not
// count as a change.
GtkWidget* entryRow(const char* title, const std::string& text) {
  GtkWidget* row = adw_entry_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  gtk_editable_set_text(GTK_EDITABLE(row), text.c_str());
  return row;
}

// Returns a copy, because the string GTK hands out belongs to the widget and does not outlive the
// next edit.
std::string editableText(GtkWidget* editable) {
  return gtk_editable_get_text(GTK_EDITABLE(editable));
}

// The stored names of a choice's values, in the order of its buttons, and the value its absence
// means (the first).
constexpr const char* kArgumentNames[] = {"joined", "separate", "perItem"};
// Runs parallel to kArgumentNames and to the button labels in runningGroup(): one index is used
// for all three, so a new form must go in the same place in each.
constexpr ScriptArguments kArgumentForms[] = {ScriptArguments::joined, ScriptArguments::separate,
                                              ScriptArguments::perItem};
// In the order of the buttons built in runningGroup(); the first is what a missing value means.
constexpr const char* kRunPlaceNames[] = {"background", "terminal", "output"};

// Finds the button for a stored value. With kArgumentNames, a missing value counts as "joined" and
// gives 0, "perItem" gives 2, and a name not in the table gives -1.
template <std::size_t N>
int choiceIndex(const char* const (&names)[N], const std::optional<std::string>& stored) {
  for (std::size_t i = 0; i < N; ++i) {
    if (stored.value_or(names[0]) == names[i]) return static_cast<int>(i);
  }
  return -1;  // an unknown value stays as it is unless another is picked
}

GtkWidget* choiceRow(const char* title, GtkWidget* choices) {
  GtkWidget* row = adw_action_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), choices);
  return row;
}

// The dialog; it deletes itself when its window goes.
class ActionEditorDialog {
 public:
  // Only the title and the label of the save button depend on isNew. The type of the action
  // decides whether the script's rows or the application row are built, and it is not changed
  // afterwards.
  ActionEditorDialog(const PageContext& context, ActionModel action, bool isNew,
                     std::function<void(ActionModel)> save)
      : context_(context), action_(std::move(action)), save_(std::move(save)) {
    const bool isScript = action_.actionType() == ActionType::script;
    const char* title = isNew ? (isScript ? _("New Script Action") : _("New Application Action"))
                              : _("Edit Action");
    const DialogWindow dialog = makeDialog(context_.parent, title, 680, 700, /*withCancel=*/true);
    dialog_ = dialog.window;
    // This is the only place the object is deleted, so cancelling, closing and saving all end
    // here. No member may be touched once the window has been destroyed.
    connectSignal(dialog_, "destroy", [this] { delete this; });
    saveButton_ = textButton(isNew ? _("_Add") : _("_Save"));
    gtk_widget_add_css_class(saveButton_, "suggested-action");
    connectSignal(saveButton_, "clicked", [this] { saveAndClose(); });
    adw_header_bar_pack_end(ADW_HEADER_BAR(dialog.header), saveButton_);

    GtkWidget* page = adw_preferences_page_new();
    about_ = group(nullptr);
    GtkWidget* about = about_;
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
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(about), themeIconRow());
    adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), ADW_PREFERENCES_GROUP(about));
    if (isScript) {
      adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), scriptGroup());
      adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), runningGroup());
    }
    // The editor reports changes through validate(), which tolerates a null conditions_ because
    // the handlers of the name and shell rows are connected before it exists.
    conditions_ = std::make_unique<ConditionsEditor>(action_.conditions, [this] { validate(); });
    conditions_->addTo(ADW_PREFERENCES_PAGE(page));
    adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), menuGroup());
    adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), translationsGroup());

    // Sets the first state of the save button: a new action with an empty name starts with it
    // disabled.
    validate();
    showDialog(dialog, {page});
    gtk_widget_grab_focus(name_);
  }

 private:
  void addApplicationRow(GtkWidget* about) {
    applicationRow_ = adw_action_row_new();
    // A path may hold characters such as & or <, which would be read as markup in the subtitle;
    // with markup off, /opt/A&B is shown as it stands.
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(applicationRow_), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(applicationRow_), _("Application"));
    adw_action_row_set_subtitle(ADW_ACTION_ROW(applicationRow_),
                                displayPath(action_.applicationPath.value_or("")).c_str());
    GtkWidget* change = textButton(_("C_hange…"));
    gtk_widget_set_valign(change, GTK_ALIGN_CENTER);
    connectSignal(change, "clicked", [this] {
      // Only the path is taken from the chosen record, so a name, icon or condition already set
      // here survives the change. The icon is drawn again because it is worked out from action_,
      // which now names another application.
      chooseApplication(context_, [this](const ActionModel& chosen) {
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
      // Dropping the stored image is enough: updateIcon() then draws what the action has without
      // it and disables this button.
      action_.icon.reset();
      updateIcon();
    });
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), clearIcon_);
    // Must come after iconHolder_ and clearIcon_ are set, since updateIcon() uses both.
    updateIcon();
    return row;
  }

  AdwPreferencesGroup* scriptGroup() {
    GtkWidget* script =
        group(_("Script"),
              _("The selected items arrive as chosen under Arguments, below. Scripts can "
                "also read QUOXEL_SELECTED_FILE_PATHS (one path a line) or QUOXEL_SELECTED_URIS "
                "(one URI a line); QUOXEL_SELECTION_FILE names a file with every path, each "
                "ending in a NUL byte, for any number of items: "
                "xargs -0 -a \"$QUOXEL_SELECTION_FILE\" wc -l"));
    GtkSourceLanguage* shell =
        gtk_source_language_manager_get_language(gtk_source_language_manager_get_default(), "sh");
    script_ = gtk_source_buffer_new_with_language(shell);
    GtkSourceStyleScheme* scheme = gtk_source_style_scheme_manager_get_scheme(
        gtk_source_style_scheme_manager_get_default(), "Adwaita");
    // The scheme is looked up by name and may not be installed; the buffer then keeps the one it
    // has.
    if (scheme != nullptr) gtk_source_buffer_set_style_scheme(script_, scheme);
    // A length of -1 makes GTK read up to the terminating NUL.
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
    // Clips the text view to the rounded corners of the card.
    gtk_widget_set_overflow(scroller, GTK_OVERFLOW_HIDDEN);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(script), scroller);
    return ADW_PREFERENCES_GROUP(script);
  }

  // A theme icon name, with the theme's icon of that name beside it as it is typed.
  GtkWidget* themeIconRow() {
    themeIcon_ = entryRow(_("Theme Icon"), action_.iconName.value_or(""));
    GtkWidget* preview = gtk_image_new_from_icon_name(action_.iconName.value_or("").c_str());
    gtk_image_set_pixel_size(GTK_IMAGE(preview), 24);
    adw_entry_row_add_prefix(ADW_ENTRY_ROW(themeIcon_), preview);
    // The preview is a child of the row that sends the signal, so the captured pointer lasts as
    // long as the handler can run.
    connectSignal(themeIcon_, "changed", [this, preview] {
      gtk_image_set_from_icon_name(GTK_IMAGE(preview), editableText(themeIcon_).c_str());
    });
    GtkWidget* browse = textButton(_("_Browse…"));
    gtk_widget_set_valign(browse, GTK_ALIGN_CENTER);
    connectSignal(browse, "clicked", [this] {
      chooseThemeIcon(GTK_WINDOW(dialog_), [this](const std::string& name) {
        // Setting the text sends "changed", and the handler above then updates the preview, so a
        // picked name and a typed one take the same path.
        gtk_editable_set_text(GTK_EDITABLE(themeIcon_), name.c_str());
      });
    });
    adw_entry_row_add_suffix(ADW_ENTRY_ROW(themeIcon_), browse);
    return themeIcon_;
  }

  // How a script gets the selection and where it runs.
  AdwPreferencesGroup* runningGroup() {
    GtkWidget* running = group(_("Running"));
    GtkWidget* forms = linkedBox();
    arguments_ = std::make_unique<ChoiceButtons>(
        forms, std::vector<std::string>{_("Joined"), _("Separate"), _("One Run per Item")},
        [this](int) { updateArgumentsExample(); });
    // For a stored value that is not in the table this passes -1. As long as selected() stays
    // negative, edited() leaves that value untouched.
    arguments_->select(choiceIndex(kArgumentNames, action_.arguments));
    argumentsRow_ = choiceRow(_("Arguments"), forms);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(running), argumentsRow_);
    // The example is the subtitle of argumentsRow_, so it can only be filled in once that row
    // exists. Later picks refresh it through the callback given to the buttons.
    updateArgumentsExample();
    GtkWidget* places = linkedBox();
    runIn_ = std::make_unique<ChoiceButtons>(
        places,
        std::vector<std::string>{_("In the Background"), _("In a Terminal"), _("Show Output")},
        [](int) {});
    runIn_->select(choiceIndex(kRunPlaceNames, action_.runIn));
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(running), choiceRow(_("Run"), places));
    return ADW_PREFERENCES_GROUP(running);
  }

  // Shows what the picked form passes for two sample paths. With the home directory /home/u and
  // the second button picked, the form is ScriptArguments::separate and the paths are /home/u/a
  // b.txt and /home/u/c.txt. A negative index must be caught first, as it would read outside
  // kArgumentForms.
  void updateArgumentsExample() {
    const int index = arguments_->selected();
    const std::string home = g_get_home_dir();
    const std::string example =
        index < 0 ? std::string(_("(a way this version does not know)"))
                  : argumentsExample(kArgumentForms[index], {home + "/a b.txt", home + "/c.txt"});
    adw_action_row_set_subtitle(ADW_ACTION_ROW(argumentsRow_), example.c_str());
  }

  // Where the item sits in the menu and what it says of itself.
  AdwPreferencesGroup* menuGroup() {
    GtkWidget* menu = group(_("In the Menu"));
    submenu_ = entryRow(_("Submenu"), action_.submenu.value_or(""));
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(menu), submenu_);
    // Taken from the actions as they are when the dialog opens. With no submenu in use the whole
    // row is left out.
    const std::vector<std::string> inUse = submenusInUse(context_.editor.snapshot().actions);
    if (!inUse.empty()) {
      GtkWidget* row = adw_action_row_new();
      adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), _("Submenus in Use"));
      GtkWidget* choices = gtk_flow_box_new();
      gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(choices), GTK_SELECTION_NONE);
      // Asks for up to three buttons on a line, but no more than there are: two submenus give 2,
      // five give 3.
      gtk_flow_box_set_min_children_per_line(
          GTK_FLOW_BOX(choices), static_cast<guint>(std::min<std::size_t>(inUse.size(), 3)));
      gtk_widget_set_valign(choices, GTK_ALIGN_CENTER);
      for (const std::string& path : inUse) {
        GtkWidget* button = gtk_button_new();
        gtk_button_set_child(GTK_BUTTON(button), gtk_label_new(path.c_str()));
        setAccessibleLabel(button, path);
        // The path is captured by value because the list it comes from is gone when the
        // constructor returns. A click replaces whatever was typed in the submenu row.
        connectSignal(button, "clicked", [this, path] {
          gtk_editable_set_text(GTK_EDITABLE(submenu_), path.c_str());
        });
        gtk_flow_box_append(GTK_FLOW_BOX(choices), button);
      }
      adw_action_row_add_suffix(ADW_ACTION_ROW(row), choices);
      adw_preferences_group_add(ADW_PREFERENCES_GROUP(menu), row);
    }
    GtkWidget* separatorRow = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(separatorRow), _("Separator Before"));
    separator_ = gtk_switch_new();
    // A missing value is shown as off. On saving, edited() hands storedFlag both the old optional
    // and the state of the switch.
    gtk_switch_set_active(GTK_SWITCH(separator_), action_.separatorBefore.value_or(false));
    gtk_widget_set_valign(separator_, GTK_ALIGN_CENTER);
    setAccessibleLabel(separator_, _("Separator Before"));
    adw_action_row_add_suffix(ADW_ACTION_ROW(separatorRow), separator_);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(menu), separatorRow);
    description_ = entryRow(_("Description"), action_.description.value_or(""));
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(menu), description_);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(menu), shortcutRow());
    return ADW_PREFERENCES_GROUP(menu);
  }

  // The shortcut, set by pressing the keys after its button.
  GtkWidget* shortcutRow() {
    // A working copy: action_ keeps the old shortcut, and edited() writes this one over it in the
    // record to be saved.
    shortcut_ = action_.shortcut;
    shortcutRow_ = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(shortcutRow_), _("Shortcut"));
    shortcutButton_ = textButton(_("Set _Shortcut…"));
    gtk_widget_set_valign(shortcutButton_, GTK_ALIGN_CENTER);
    // The click only starts the waiting. The keys arrive at the controller on the dialog, and
    // shortcutKey() ends the waiting.
    connectSignal(shortcutButton_, "clicked", [this] {
      capturing_ = true;
      adw_action_row_set_subtitle(ADW_ACTION_ROW(shortcutRow_),
                                  _("Press the keys, or Escape to keep the shortcut"));
    });
    adw_action_row_add_suffix(ADW_ACTION_ROW(shortcutRow_), shortcutButton_);
    clearShortcut_ = iconButton("edit-clear-symbolic", _("Remove the shortcut"));
    connectSignal(clearShortcut_, "clicked", [this] {
      shortcut_.reset();
      showShortcut();
    });
    adw_action_row_add_suffix(ADW_ACTION_ROW(shortcutRow_), clearShortcut_);
    // Before the dialog's own keys (Escape closes it), while the keys are awaited.
    GtkEventController* keys = gtk_event_controller_key_new();
    // In the capture phase the window sees a key before the focused widget does, so the pressed
    // keys do not type into an entry or activate a button.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    connectSignal<gboolean, guint, guint, GdkModifierType>(
        keys, "key-pressed", [this](guint keyval, guint, GdkModifierType state) {
          // While no shortcut is awaited this yields false and the key travels on as usual, so
          // typing in the other rows is not affected.
          return capturing_ && shortcutKey(keyval, state);
        });
    // The dialog takes ownership of the controller, so it is not released here.
    gtk_widget_add_controller(dialog_, keys);
    // Needs shortcutRow_ and clearShortcut_, so it runs after both are made.
    showShortcut();
    return shortcutRow_;
  }

  // Takes a key pressed while the shortcut is awaited; true when it is used up.
  bool shortcutKey(guint keyval, GdkModifierType state) {
    // Keeps only the modifiers that count in a shortcut. Lock states such as Caps Lock are
    // dropped, or the same keys would give another result while the lock is on.
    const auto modifiers =
        static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask());
    // With Shift held the key arrives as a capital. Ctrl+Shift+A becomes the key a with Ctrl and
    // Shift, so the letter's case does not matter and Shift stays in the modifiers.
    keyval = gdk_keyval_to_lower(keyval);
    // Only Escape by itself gives up. With a modifier it goes on to the checks below like another
    // key. shortcut_ has not been touched, so showing it again restores the old text.
    if (modifiers == 0 && keyval == GDK_KEY_Escape) {
      capturing_ = false;
      showShortcut();
      return true;
    }
    if (!gtk_accelerator_valid(keyval, modifiers)) return true;  // a modifier alone: wait on
    // A plain letter would take the file manager's typing to find a file.
    const bool functionKey = keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35;
    // Shift alone does not count as a modifier here. Shift+A leaves nothing after the mask and is
    // turned down, Ctrl+Shift+A leaves Ctrl and passes, and F5 passes without a modifier. After a
    // refusal capturing_ stays true, so the next key is another try.
    if ((modifiers & ~GDK_SHIFT_MASK) == 0 && !functionKey) {
      adw_action_row_set_subtitle(ADW_ACTION_ROW(shortcutRow_),
                                  _("A shortcut needs Ctrl, Alt or Super, or a function key"));
      return true;
    }
    // This is the form that is stored, such as <Control>b, and showShortcut() parses it back to
    // make the label for the user. The string is newly allocated, so it is copied and then freed.
    gchar* name = gtk_accelerator_name(keyval, modifiers);
    shortcut_ = name;
    g_free(name);
    capturing_ = false;
    showShortcut();
    return true;
  }

  // Shows the stored shortcut in readable form, or None without one. Text that GTK cannot parse is
  // shown as it is stored, so the user can still see it and remove it. Every change of shortcut_
  // in a handler is followed by this call, which also keeps the remove button in step.
  void showShortcut() {
    std::string label = _("None");
    if (shortcut_) {
      guint keyval = 0;
      GdkModifierType modifiers{};
      label = *shortcut_;
      if (gtk_accelerator_parse(shortcut_->c_str(), &keyval, &modifiers)) {
        gchar* shown = gtk_accelerator_get_label(keyval, modifiers);
        label = shown;
        g_free(shown);
      }
    }
    adw_action_row_set_subtitle(ADW_ACTION_ROW(shortcutRow_), label.c_str());
    gtk_widget_set_sensitive(clearShortcut_, shortcut_.has_value());
  }

  // The names shown under other languages: a row each, and a row to add one.
  AdwPreferencesGroup* translationsGroup() {
    // Set before the loop below, because translationRow() adds its rows to this group.
    translations_ = group(_("Translated Names"),
                          _("The name shown when the desktop's language is another one."));
    language_ = entryRow(_("Language (de, pt_BR)"), "");
    GtkWidget* add = textButton(_("Add _Name"));
    gtk_widget_set_valign(add, GTK_ALIGN_CENTER);
    connectSignal(add, "clicked", [this] { addTranslation(); });
    adw_entry_row_add_suffix(ADW_ENTRY_ROW(language_), add);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(translations_), language_);
    // The row for adding a language is already in the group, so the names are listed below it in
    // the order of their tags.
    for (const auto& [tag, name] : action_.localizedNames) translationRow(tag, name);
    return ADW_PREFERENCES_GROUP(translations_);
  }

  void addTranslation() {
    // Only the first entry counts when several are typed. Blank input gives an empty tag, which
    // goes through the same check as any other.
    const std::string tag = splitEntries(editableText(language_)).empty()
                                ? ""
                                : splitEntries(editableText(language_)).front();
    if (!isLanguageTag(tag)) {
      context_.toast(_("A language is a tag such as de, pt_BR or sr@latin."));
      return;
    }
    gtk_editable_set_text(GTK_EDITABLE(language_), "");
    // A language has at most one row. Typing de when de is already listed moves the focus to its
    // row and keeps the name there; otherwise an empty row is added and focused.
    auto known = translationRows_.find(tag);
    gtk_widget_grab_focus(known != translationRows_.end() ? known->second
                                                          : translationRow(tag, ""));
  }

  // Adds one row and records it under its tag. The caller must make sure the tag has no row yet: a
  // second one would replace the entry in translationRows_, and edited() would no longer read the
  // first.
  GtkWidget* translationRow(const std::string& tag, const std::string& name) {
    GtkWidget* row = entryRow(format(_("Name in %s"), tag).c_str(), name);
    GtkWidget* remove = iconButton("user-trash-symbolic", format(_("Remove the name in %s"), tag));
    // The entry has to leave the map along with the row, or edited() would read a widget that is
    // gone. The tag is captured by value, as the caller's string does not last until the click.
    connectSignal(remove, "clicked", [this, tag, row] {
      translationRows_.erase(tag);
      adw_preferences_group_remove(ADW_PREFERENCES_GROUP(translations_), row);
    });
    adw_entry_row_add_suffix(ADW_ENTRY_ROW(row), remove);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(translations_), row);
    translationRows_[tag] = row;
    return row;
  }

  // Draws the icon again from the current state of action_, so callers change action_ first. The
  // holder is emptied before the new image is added, since a box would otherwise show both. The
  // clear button is enabled only while the action has an image of its own.
  void updateIcon() {
    while (GtkWidget* child = gtk_widget_get_first_child(iconHolder_)) {
      gtk_box_remove(GTK_BOX(iconHolder_), child);
    }
    Platform& extension = context_.extension;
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
      // With no file picked the icon stays as it was.
      if (paths.empty()) return;
      gchar* contents = nullptr;
      gsize length = 0;
      GError* error = nullptr;
      if (!g_file_get_contents(paths.front().c_str(), &contents, &length, &error)) {
        context_.toast(format(_("The image cannot be read: %s"), error->message));
        g_clear_error(&error);
        return;
      }
      // One byte beyond the limit is enough for actionIconFromImage to refuse the file.
      Bytes bytes(contents, contents + std::min(length, kMaxIconFileBytes + 1));
      g_free(contents);
      // action_ is changed only once the conversion has succeeded, so an image that cannot be read
      // or used leaves the earlier icon in place.
      Result<Bytes> icon = actionIconFromImage(bytes, context_.platform.images);
      if (!icon.ok()) {
        context_.toast(format(_("The image cannot be used: %s"), icon.status().message()));
        return;
      }
      action_.icon = std::move(icon).value();
      updateIcon();
    });
  }

  // Enables saving when there is a name, the conditions are valid and, for a script, a shell is
  // given. It is cheap enough to run at each change; what the store itself refuses is checked in
  // saveAndClose().
  void validate() {
    bool ready = !editableText(name_).empty();
    if (conditions_ != nullptr) ready = ready && conditions_->valid();
    if (shell_ != nullptr) ready = ready && !editableText(shell_).empty();
    gtk_widget_set_sensitive(saveButton_, ready);
  }

  // The record with what is typed.
  ActionModel edited() const {
    // Starting from a copy keeps the members the dialog has no row for, as well as the icon and
    // application path already written to action_.
    ActionModel action = action_;
    action.name = editableText(name_);
    // A shell row means a script, and only then has scriptGroup() set script_.
    if (shell_ != nullptr) {
      action.shell = editableText(shell_);
      GtkTextIter start;
      GtkTextIter end;
      gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(script_), &start, &end);
      // The text is a new allocation that has to be freed. FALSE leaves out text hidden by tags.
      gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(script_), &start, &end, FALSE);
      action.script = text;
      g_free(text);
    }
    action.conditions = conditions_->conditions(action.conditions);
    // Null for an application. A negative selection means the stored value is unknown here and
    // nothing was picked in its place, so it is saved again unchanged. storedChoice also gets the
    // default name, the one a missing value stands for.
    if (arguments_ != nullptr && arguments_->selected() >= 0) {
      action.arguments =
          storedChoice(action.arguments, kArgumentNames[arguments_->selected()], kArgumentNames[0]);
    }
    if (runIn_ != nullptr && runIn_->selected() >= 0) {
      action.runIn =
          storedChoice(action.runIn, kRunPlaceNames[runIn_->selected()], kRunPlaceNames[0]);
    }
    action.submenu = storedText(action.submenu, editableText(submenu_));
    action.separatorBefore =
        storedFlag(action.separatorBefore, gtk_switch_get_active(GTK_SWITCH(separator_)));
    action.description = storedText(action.description, editableText(description_));
    action.iconName = storedText(action.iconName, editableText(themeIcon_));
    action.shortcut = shortcut_;
    // Rebuilt from the rows, so a removed language does not come back from the copy. A row left
    // empty is dropped: with de filled in and fr blank, only de is saved.
    action.localizedNames.clear();
    for (const auto& [tag, row] : translationRows_) {
      if (!editableText(row).empty()) action.localizedNames[tag] = editableText(row);
    }
    return action;
  }

  void saveAndClose() {
    const ActionModel action = edited();
    // What the store refuses is said here, with the dialog and what is typed kept.
    if (const Status refused = checkActionToStore(action); !refused.ok()) {
      adw_preferences_group_set_description(
          ADW_PREFERENCES_GROUP(about_),
          format(_("Cannot be saved: %s"), refused.message()).c_str());
      return;
    }
    // Saving may rebuild the window's rows: it runs after this dialog has gone.
    runSoon([save = save_, action] { save(action); });
    gtk_window_destroy(GTK_WINDOW(dialog_));
  }

  // Held by reference, so the caller's context must outlive the dialog.
  const PageContext& context_;
  ActionModel action_;
  std::function<void(ActionModel)> save_;
  // The widget pointers below are not owned: the widgets belong to the window and go with it.
  GtkWidget* dialog_ = nullptr;
  GtkWidget* saveButton_ = nullptr;
  GtkWidget* about_ = nullptr;
  GtkWidget* name_ = nullptr;
  GtkWidget* shell_ = nullptr;
  GtkSourceBuffer* script_ = nullptr;
  GtkWidget* applicationRow_ = nullptr;
  GtkWidget* iconHolder_ = nullptr;
  GtkWidget* clearIcon_ = nullptr;
  GtkWidget* themeIcon_ = nullptr;
  std::unique_ptr<ConditionsEditor> conditions_;
  std::unique_ptr<ChoiceButtons> arguments_;
  std::unique_ptr<ChoiceButtons> runIn_;
  GtkWidget* argumentsRow_ = nullptr;
  GtkWidget* submenu_ = nullptr;
  GtkWidget* separator_ = nullptr;
  GtkWidget* description_ = nullptr;
  std::optional<std::string> shortcut_;
  // True from the click on the shortcut button until a shortcut is accepted or Escape is pressed.
  bool capturing_ = false;
  GtkWidget* shortcutRow_ = nullptr;
  GtkWidget* shortcutButton_ = nullptr;
  GtkWidget* clearShortcut_ = nullptr;
  GtkWidget* translations_ = nullptr;
  GtkWidget* language_ = nullptr;
  // The name row of each language by its tag; the source from which edited() fills localizedNames.
  std::map<std::string, GtkWidget*> translationRows_;
};

}  // namespace

// Returns at once, with the dialog still open. The object is not kept here because it deletes
// itself when its window is destroyed.
void editAction(const PageContext& context, const ActionModel& action, bool isNew,
                std::function<void(ActionModel)> save) {
  new ActionEditorDialog(context, action, isNew, std::move(save));
}

}  // namespace quoxel::settings
