#ifndef QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_

#include <gtk/gtk.h>

#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/page_context.h"

namespace quoxel::settings {

// The two options of the menus: the configuration item ("showQuoxel") and collapsing the
// context menu into one item ("collapseContextMenu").
class OptionsPage {
 public:
  explicit OptionsPage(const PageContext& context);
  GtkWidget* widget() const { return page_; }
  void show(const SettingsSnapshot& snapshot);

 private:
  void optionRow(GtkWidget* group, const char* title, const char* subtitle, GtkWidget** toggle,
                 EditResult (SettingsEditor::*set)(bool));

  const PageContext& context_;
  GtkWidget* page_;
  GtkWidget* showQuoxel_ = nullptr;
  GtkWidget* collapse_ = nullptr;
  bool showing_ = false;  // the switches are being set to what is stored
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_OPTIONS_PAGE_H_
