#include "commands/open_application.h"

#include <optional>
#include <string>
#include <vector>

#include "base/url_components.h"
#include "commands/chosen_action.h"
#include "commands/error_alert.h"
#include "commands/menu_commands.h"
#include "commands/runner_bridge.h"

namespace quoxel {

void requestRunApp(QuoxelSync& sync, const MenuContext& context, std::string_view applicationPath,
                   bool hidesOthers, CommandCompletion done) {
  using namespace runner_request;
  std::vector<QueryItem> items = {{std::string(kPath), std::string(applicationPath)},
                                  {std::string(kHidesOthers), hidesOthers ? "true" : "false"}};
  for (const Url& target : sync.targetURLs(context)) {
    items.push_back({std::string(kItem), target.path()});
  }
  std::optional<Url> request =
      UrlComponents{std::string(kRunnerScheme), std::string(kRunApp), std::move(items)}.url();
  if (!request) return complete(done, "no request URL can be formed");
  Platform& platform = sync.platform();
  sendToRunner(
      platform, *request,
      [&platform](const std::string& errorDescription) {
        showErrorAlert(platform, errorDescription);
      },
      std::move(done));
}

void openApplication(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
                     CommandCompletion done) {
  Result<ActionModel> action = chosenAction(sync.platform(), sender);
  if (!action.ok()) return complete(done, action.status().message());
  // An empty path counts as present and is sent as it stands.
  if (!action.value().applicationPath) return complete(done, "the action names no application");
  requestRunApp(sync, context, *action.value().applicationPath, action.value().hidesOthers,
                std::move(done));
}

}  // namespace quoxel
