#ifndef QUOXEL_FRONTENDS_CAJA_GTK3_POPUP_MENU_H_
#define QUOXEL_FRONTENDS_CAJA_GTK3_POPUP_MENU_H_

#include <vector>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// Pops up `items` as a GTK 3 menu at the pointer; choosing an item delivers its command. Does
// nothing without items or without a display. Main thread.
void popUpGtk3Menu(const std::vector<FrontendItem>& items);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_CAJA_GTK3_POPUP_MENU_H_
