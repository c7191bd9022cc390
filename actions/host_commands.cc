#include "actions/runner_bridge.h"
#include "extension/quoxel_sync.h"

namespace quoxel {

void QuoxelSync::presentConfig(const MenuItem&) { openHostApplication(platform_, {}); }

void QuoxelSync::addFolder(const MenuItem&) {
  // The folder the menu was opened on; the selection plays no part.
  std::optional<Url> folder = platform_.finder.targetedURL();
  if (!folder) return;
  requestAddFolder(platform_, folder);
}

}  // namespace quoxel
