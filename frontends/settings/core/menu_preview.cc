#include "frontends/settings/core/menu_preview.h"

#include <vector>

#include "extension/quoxel_sync.h"

namespace quoxel::settings {

namespace {

// Selects the item at `path` in the host, its folder targeted, as a right-click on it does.
void selectItem(Platform& extensionPlatform, const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  extensionPlatform.finder.setSelection(std::vector<Url>{Url::fileURLWithPath(path)},
                                        Url::fileURLWithPath(folder));
}

}  // namespace

std::unique_ptr<Menu> previewContextMenu(Platform& extensionPlatform, const std::string& path) {
  QuoxelSync sync(extensionPlatform);
  selectItem(extensionPlatform, path);
  return sync.menuForMenuKind(MenuKind::kContextualMenuForItems);
}

bool isInsideWatchedFolder(Platform& extensionPlatform, const std::string& path) {
  QuoxelSync sync(extensionPlatform);
  selectItem(extensionPlatform, path);
  return !sync.targetURLs().empty();
}

}  // namespace quoxel::settings
