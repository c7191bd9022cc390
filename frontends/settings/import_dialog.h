#ifndef QUOXEL_FRONTENDS_SETTINGS_IMPORT_DIALOG_H_
#define QUOXEL_FRONTENDS_SETTINGS_IMPORT_DIALOG_H_

#include <vector>

#include "frontends/settings/page_context.h"
#include "importers/found_action.h"

namespace quoxel::settings {

// "Import…": the actions found in the user's own Nemo, Thunar, KDE and FileManager-Actions files,
// each with what it becomes and a checkbox (those that add or update a record checked), and why
// each one that cannot be imported cannot. Importing stores the checked ones in one change.
void showImportList(const PageContext& context);

// At the window's start with no action stored: when such files hold an importable action, asks
// once whether to import them ("Not Now" is remembered in the window's own state).
void offerImportOnFirstStart(const PageContext& context);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_IMPORT_DIALOG_H_
