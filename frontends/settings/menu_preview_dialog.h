#ifndef QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_
#define QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_

#include <gtk/gtk.h>

#include <vector>

#include "base/menu.h"
#include "frontends/settings/core/menu_preview.h"

namespace quoxel::settings {

// A dialog over `parent` showing `menu`, the context menu the `items` get: each item with its
// image, title, key and what choosing it does, submenus below their item; then the actions
// their conditions leave out, each with why. Without a menu, it says that the items are not
// inside a watched folder, so they get no Quoxel items.
void showMenuPreview(GtkWindow* parent, const std::vector<PreviewItem>& items, const Menu* menu,
                     const std::vector<LeftOutAction>& leftOut);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_MENU_PREVIEW_DIALOG_H_
