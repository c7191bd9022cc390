#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_

#include <memory>
#include <string>
#include <vector>

#include "base/menu.h"
#include "platform/platform.h"

namespace quoxel::settings {

// An item the user previews the menu of: its absolute path and its content type as the file
// manager knows it ("" when unknown: then it is told by the name).
struct PreviewItem {
  std::string path;
  std::string contentType;
};

// The context menu a file manager gets when the user right-clicks the `items` (selected, the
// folder of the first targeted): the extension started on `extensionPlatform` exactly as a file
// manager starts it, asked for its menu. `items` is not empty.
std::unique_ptr<Menu> previewContextMenu(Platform& extensionPlatform,
                                         const std::vector<PreviewItem>& items);

// Whether any of `items` lies in a watched folder, so that file managers ask for their menu at
// all.
bool isInsideWatchedFolder(Platform& extensionPlatform, const std::vector<PreviewItem>& items);

// Why an enabled action has no item in the menu of the items: the first of its conditions that
// does not hold, in the order they are checked.
enum class LeftOutReason {
  itemCount,  // detail: the number of targets
  program,    // detail: the required program that is missing
  name,       // detail: the name of a target no pattern admits
  type,       // detail: the content type of a target no type admits
};

struct LeftOutAction {
  std::string name;
  LeftOutReason reason;
  std::string detail;
  friend bool operator==(const LeftOutAction&, const LeftOutAction&) = default;
};

// The enabled actions that the conditions leave out of the menu of `items`, in list order; empty
// when none of the items is in a watched folder.
std::vector<LeftOutAction> actionsLeftOut(Platform& extensionPlatform,
                                          const std::vector<PreviewItem>& items);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_MENU_PREVIEW_H_
