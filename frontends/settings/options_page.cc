/*
 * Builds a preferences group with two switches, each tied to one SettingsEditor setter. A flip by
 * the user is stored at once, and its EditResult goes to the window's report. In the other
 * direction, show() sets both switches from a snapshot, with showing_ set meanwhile so that this
 * does not count as an edit.
 */
#include "frontends/settings/options_page.h"

#include <adwaita.h>

#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {

OptionsPage::OptionsPage(const PageContext& context)
    : context_(context), page_(adw_preferences_page_new()) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Menus"));
  optionRow(group, _("Show the Quoxel Item"),
            _("Context menus of files in watched folders end with an item that opens these "
              "settings"),
            &showQuoxel_, &SettingsEditor::setShowQuoxel);
  optionRow(group, _("Collapse into One Item"),
            _("Context menus show one Quoxel item whose submenu holds the actions"), &collapse_,
            &SettingsEditor::setCollapseContextMenu);
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(page_), ADW_PREFERENCES_GROUP(group));
}

void OptionsPage::optionRow(GtkWidget* group, const char* title, const char* subtitle,
                            GtkWidget** toggle, EditResult (SettingsEditor::*set)(bool)) {
  GtkWidget* row = adw_action_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  adw_action_row_set_subtitle(ADW_ACTION_ROW(row), subtitle);
  *toggle = gtk_switch_new();
  gtk_widget_set_valign(*toggle, GTK_ALIGN_CENTER);
  // The row names its activatable switch.
  connectSignal<gboolean, gboolean>(*toggle, "state-set", [this, set](gboolean state) {
    // gtk_switch_set_active emits state-set too when it changes a switch, so without this test
    // show() would store what it has just read. The empty text means that a saved change brings no
    // toast.
    if (!showing_) context_.report((context_.editor.*set)(state), "");
    // FALSE lets GTK's own handler run, which brings the switch's state in line with its new
    // position.
    return FALSE;
  });
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), *toggle);
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), *toggle);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), row);
}

void OptionsPage::show(const SettingsSnapshot& snapshot) {
  showing_ = true;
  gtk_switch_set_active(GTK_SWITCH(showQuoxel_), snapshot.showQuoxel);
  gtk_switch_set_active(GTK_SWITCH(collapse_), snapshot.collapseContextMenu);
  showing_ = false;
}

}  // namespace quoxel::settings
