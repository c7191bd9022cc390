/*
 * Builds the menu for one path by starting the extension on the given platform, setting that
 * platform's selection and folder, then asking for the items menu.
 */
#include "frontends/settings/core/menu_preview.h"

#include <vector>

#include "extension/quoxel_sync.h"

namespace quoxel::settings {

std::unique_ptr<Menu> previewContextMenu(Platform& extensionPlatform, const std::string& path) {
  QuoxelSync sync(extensionPlatform);
  const std::string::size_type slash = path.find_last_of('/');
  // For "/a.txt" the slash is at 0 and substr() would give an empty folder, so the root is named
  // outright; "/home/a.txt" gives "/home".
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  extensionPlatform.finder.setSelection(std::vector<Url>{Url::fileURLWithPath(path)},
                                        Url::fileURLWithPath(folder));
  return sync.menuForMenuKind(MenuKind::kContextualMenuForItems);
}

}  // namespace quoxel::settings
