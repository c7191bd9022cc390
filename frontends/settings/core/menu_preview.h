#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_

#include <memory>
#include <string>

#include "platform/menu.h"
#include "platform/platform.h"

namespace quoxel::settings {

// The context menu a file manager gets when the user right-clicks the item at `path` (selected,
// its folder targeted): the extension started on `extensionPlatform` exactly as a file manager
// starts it, asked for its menu. `path` is absolute.
std::unique_ptr<Menu> previewContextMenu(Platform& extensionPlatform, const std::string& path);

// Whether the item at `path` lies in a watched folder, so that file managers ask for its menu
// at all.
bool isInsideWatchedFolder(Platform& extensionPlatform, const std::string& path);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_
