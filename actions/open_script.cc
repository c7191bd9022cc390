#include <optional>
#include <string>
#include <vector>

#include "actions/enabled_action.h"
#include "actions/run_script.h"
#include "extension/quoxel_sync.h"

namespace quoxel {

void QuoxelSync::openScript(const MenuItem& sender) {
  std::optional<ActionModel> action = enabledActionAt(platform_, sender.tag);
  if (!action) return;
  Url scriptFile = writeScriptFile(platform_, action->name, action->script);
  // Scripts get the whole selection, also items outside the watched folders.
  std::vector<std::string> paths;
  for (const Url& url : selectionURLs()) paths.push_back(url.path());
  runScript(platform_, scriptFile, action->shell, paths);
}

}  // namespace quoxel
