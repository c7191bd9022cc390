#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/status.h"

namespace quoxel {

// "quoxelrunner://runApp?path=APP&hidesOthers=true|false&item=PATH...": open the items with the
// application at APP.
struct RunAppRequest {
  std::string applicationPath;
  bool hidesOthers = false;
  std::vector<std::string> items;
};

// "quoxelrunner://addFolder[?folder=PATH]": add a folder to the watched folders; without one,
// ask the user for it.
struct AddFolderRequest {
  std::optional<std::string> folder;
};

using RunnerRequest = std::variant<RunAppRequest, AddFolderRequest>;

// Reads a request URL. Paths must be absolute; query items the request does not know are
// ignored. A Status that says what is wrong for anything else (another scheme or host, a
// missing or relative path, "path", "hidesOthers" or "folder" given twice, a hidesOthers that
// is not "true" or "false").
Result<RunnerRequest> parseRunnerRequest(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_
