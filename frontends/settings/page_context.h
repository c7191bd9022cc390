#ifndef QUOXEL_FRONTENDS_SETTINGS_PAGE_CONTEXT_H_
#define QUOXEL_FRONTENDS_SETTINGS_PAGE_CONTEXT_H_

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "frontends/settings/core/settings_editor.h"
#include "platform/platform.h"
#include "platform/program_checks.h"

namespace quoxel::settings {

// What a page of the settings window, and each dialog it opens, works with: the settings it
// edits, the window its dialogs are modal over, what it asks of the system, and the window's
// reports. The settings window builds it; it outlives the pages and their dialogs.
struct PageContext {
  SettingsEditor& editor;
  GtkWindow* parent;
  Platform& platform;
  // The extension bundle's platform: its images, and the extension as a file manager runs it.
  Platform& extension;
  // What an action cannot run now is asked of these (actionWarnings), on the main thread and from
  // worker threads.
  ProgramChecks& programs;
  // Reports the outcome of an edit: an error when it was not saved, a warning when it was saved
  // with something to know. With a `done` text (not ""), a saved change is shown as that toast,
  // which offers undo. Then the pages show the settings as they are.
  std::function<void(const EditResult& result, const std::string& done)> report;
  // A short message at the bottom of the window, in place of the one shown.
  std::function<void(const std::string& text)> toast;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_PAGE_CONTEXT_H_
