/*
 * Forwards two requests of the host to the runner bridge, handing on the completion or the
 * optional folder.
 */
#include <utility>

#include "actions/runner_bridge.h"
#include "kit/quoxel_kit.h"

namespace quoxel {

void QuoxelKit::showMainApp(Platform& platform, OpenCompletion completion) {
  openHostApplication(platform, std::move(completion));
}

void QuoxelKit::openFolderPanel(Platform& platform, const std::optional<Url>& folder) {
  requestAddFolder(platform, folder);
}

}  // namespace quoxel
