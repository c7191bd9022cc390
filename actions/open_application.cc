#include "actions/open_application.h"

#include <optional>
#include <string>
#include <vector>

#include "actions/enabled_action.h"
#include "actions/error_alert.h"
#include "actions/runner_bridge.h"
#include "platform/url_components.h"

namespace quoxel {

void requestRunApp(QuoxelSync& sync, std::string_view applicationPath, bool hidesOthers) {
  std::vector<QueryItem> items = {{"path", std::string(applicationPath)},
                                  {"hidesOthers", hidesOthers ? "true" : "false"}};
  for (const Url& target : sync.targetURLs()) items.push_back({"item", target.path()});
  std::optional<Url> request = UrlComponents{"quoxelrunner", "runApp", std::move(items)}.url();
  if (!request) return;
  Platform& platform = sync.platform();
  sendToRunner(platform, *request, [&platform](const std::string& errorDescription) {
    showErrorAlert(platform, errorDescription);
  });
}

void QuoxelSync::openApplication(const MenuItem& sender) {
  std::optional<ActionModel> action = enabledActionAt(platform_, sender.tag);
  // An empty path counts as present and is sent as it stands.
  if (!action || !action->applicationPath) return;
  requestRunApp(*this, *action->applicationPath, action->hidesOthers);
}

}  // namespace quoxel
