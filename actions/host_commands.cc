#include "actions/runner_bridge.h"
#include "extension/quoxel_sync.h"

namespace quoxel {

void QuoxelSync::presentConfig(const MenuItem&, CommandCompletion done) {
  OpenCompletion opened;
  if (done) {
    opened = [done = std::move(done)](const std::shared_ptr<RunningApplication>&,
                                      std::optional<std::string> error) { done(std::move(error)); };
  }
  openHostApplication(platform_, std::move(opened));
}

void QuoxelSync::addFolder(const MenuItem&, CommandCompletion done) {
  // The folder the menu was opened on; the selection plays no part.
  std::optional<Url> folder = platform_.finder.targetedURL();
  if (!folder) return complete(done, "the menu was opened on no folder");
  requestAddFolder(platform_, folder, std::move(done));
}

}  // namespace quoxel
