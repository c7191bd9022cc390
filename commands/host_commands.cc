/*
 * Opens the host application or requests adding the menu's target folder, and passes the outcome
 * to the caller's completion.
 */
#include "commands/menu_commands.h"
#include "commands/runner_bridge.h"

namespace quoxel {

void presentConfig(QuoxelSync& sync, const MenuItem&, const MenuContext&, CommandCompletion done) {
  OpenCompletion opened;
  // An empty `done` leaves `opened` empty too; a wrapper around it would test as set and then call
  // an empty function.
  if (done) {
    opened = [done = std::move(done)](const std::shared_ptr<RunningApplication>&,
                                      std::optional<std::string> error) { done(std::move(error)); };
  }
  openHostApplication(sync.platform(), std::move(opened));
}

void addFolder(QuoxelSync& sync, const MenuItem&, const MenuContext& context,
               CommandCompletion done) {
  Platform& platform = sync.platform();
  // The folder the menu was opened on; the selection plays no part.
  const std::optional<Url>& folder = context.targetedURL;
  if (!folder) return complete(done, "the menu was opened on no folder");
  requestAddFolder(platform, folder, std::move(done));
}

}  // namespace quoxel
