#include "frontends/settings/actions_page.h"

#include <adwaita.h>

#include "frontends/settings/action_editor.h"
#include "frontends/settings/application_chooser.h"
#include "frontends/settings/core/menu_preview.h"
#include "frontends/settings/file_chooser.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/menu_preview_dialog.h"
#include "frontends/settings/settings_window.h"
#include "model/action_icon.h"

namespace quoxel::settings {
namespace {

GtkWidget* headerButton(const char* label, std::function<void()> clicked) {
  GtkWidget* button = textButton(label);
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  connectSignal(button, "clicked", std::move(clicked));
  return button;
}

// The key a menu gives the action, in a fixed-width column so the names line up.
GtkWidget* keyLabel(const std::string& key) {
  GtkWidget* label = gtk_label_new(key.c_str());
  gtk_label_set_width_chars(GTK_LABEL(label), 1);
  gtk_widget_add_css_class(label, "numeric");
  gtk_widget_add_css_class(label, "heading");
  if (!key.empty()) {
    const std::string text = format(_("Key %s in the menu"), key);
    gtk_widget_set_tooltip_text(label, text.c_str());
    setAccessibleLabel(label, text);
  }
  return label;
}

}  // namespace

ActionsPage::ActionsPage(SettingsWindow& window)
    : window_(window),
      page_(adw_preferences_page_new()),
      list_(_("No actions yet. Add an application to open the selected files with, or a "
              "script to run on them."),
            RecordListCallbacks{
                .setEnabled =
                    [this](const std::string& uuid, bool isEnabled) {
                      window_.report(window_.editor().setActionEnabled(uuid, isEnabled));
                    },
                .move =
                    [this](const std::string& uuid, std::size_t index) {
                      window_.report(window_.editor().moveAction(uuid, index));
                    },
                .remove =
                    [this](const std::string& uuid) {
                      if (auto record = action(uuid)) {
                        window_.report(window_.editor().removeAction(uuid),
                                       format(_("“%s” removed"), record->name));
                      }
                    },
                .edit =
                    [this](const std::string& uuid) {
                      if (auto record = action(uuid)) edit(*record);
                    },
            }) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Actions"));
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(group),
      _("Menus show the enabled actions in this order, with the keys 1 to 9."));
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_append(GTK_BOX(buttons), headerButton(_("_Try It…"), [this] { tryIt(); }));
  gtk_box_append(GTK_BOX(buttons),
                 headerButton(_("Add _Application…"), [this] { addApplication(); }));
  GtkWidget* script = headerButton(_("Add _Script…"), [this] { addScript(); });
  gtk_widget_add_css_class(script, "suggested-action");
  gtk_box_append(GTK_BOX(buttons), script);
  adw_preferences_group_set_header_suffix(ADW_PREFERENCES_GROUP(group), buttons);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), list_.widget());
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(page_), ADW_PREFERENCES_GROUP(group));
}

std::optional<ActionModel> ActionsPage::action(const std::string& uuid) const {
  for (const ActionModel& record : window_.editor().snapshot().actions) {
    if (record.uuid() == uuid) return record;
  }
  return std::nullopt;
}

void ActionsPage::show(const SettingsSnapshot& snapshot) {
  const std::vector<std::string> keys = actionKeyEquivalents(snapshot.actions);
  Platform& extension = window_.extensionPlatform();
  std::vector<RecordRow> rows;
  for (std::size_t i = 0; i < snapshot.actions.size(); ++i) {
    const ActionModel& record = snapshot.actions[i];
    RecordRow row;
    row.key = record.uuid();
    row.title = record.name;
    row.isEnabled = record.isEnabled;
    row.subtitle = record.actionType() == ActionType::application
                       ? format(_("Opens the selection with %s"),
                                displayPath(record.applicationPath.value_or("")))
                       : format(_("Runs a script with %s"), record.shell);
    row.prefixes.push_back(keyLabel(keys[i]));
    row.prefixes.push_back(
        imageWidget(nsImage(record, extension.images, extension.mainBundle), 24));
    rows.push_back(std::move(row));
  }
  list_.show(std::move(rows));
}

void ActionsPage::addApplication() {
  chooseApplication(window_, [this](ActionModel action) {
    const std::string name = action.name;
    window_.report(window_.editor().addAction(action), format(_("“%s” added"), name));
  });
}

void ActionsPage::addScript() {
  ActionModel script({.name = "", .script = "", .shell = "/bin/sh"});
  editAction(window_, script, /*isNew=*/true, [this](ActionModel action) {
    const std::string name = action.name;
    window_.report(window_.editor().addAction(action), format(_("“%s” added"), name));
  });
}

void ActionsPage::edit(const ActionModel& record) {
  editAction(window_, record, /*isNew=*/false, [this](ActionModel action) {
    window_.report(window_.editor().replaceAction(action), format(_("“%s” saved"), action.name));
  });
}

void ActionsPage::tryIt() {
  FileChoice choice;
  choice.title = _("Try the Menu of a File");
  choice.acceptLabel = _("_Show Menu");
  chooseFiles(window_.window(), choice, [this](std::vector<std::string> paths) {
    if (paths.empty()) return;
    std::unique_ptr<Menu> menu = previewContextMenu(window_.extensionPlatform(), paths.front());
    showMenuPreview(window_, paths.front(), *menu);
  });
}

}  // namespace quoxel::settings
