#ifndef QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_
#define QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_

#include <string>

#include "platform/menu.h"

namespace quoxel::settings {

class SettingsWindow;

// A dialog over `window` showing `menu`, the context menu the item at `path` gets: each item
// with its image, title, key and what choosing it does, submenus below their item. Without a
// menu, it says that the item is not inside a watched folder, so it gets no Quoxel items.
void showMenuPreview(SettingsWindow& window, const std::string& path, const Menu* menu);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_
