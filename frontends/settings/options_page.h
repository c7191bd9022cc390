#ifndef QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_

#include <gtk/gtk.h>

#include "frontends/settings/core/settings_editor.h"

namespace quoxel::settings {

class SettingsWindow;

// The two options of the menus: the configuration item ("showQuoxel") and collapsing the
// context menu into one item ("collapseContextMenu").
class OptionsPage {
 public:
  explicit OptionsPage(SettingsWindow& window);
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);

 private:
  void optionRow(GtkWidget* group, const char* title, const char* subtitle, GtkWidget** toggle,
                 EditResult (SettingsEditor::*set)(bool));

  SettingsWindow& window_;
  GtkWidget* page_;
  GtkWidget* showQuoxel_ = nullptr;
  GtkWidget* collapse_ = nullptr;
  bool showing_ = false;  // the switches are being set to what is stored
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_
