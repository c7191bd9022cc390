#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"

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

// "quoxelrunner://showOutput?title=NAME&status=TEXT&cut=true|false&file=PATH": show what a
// script action wrote, kept in the private file PATH, with how it ended (TEXT: what went wrong,
// empty for success) and whether more came than was kept.
struct ShowOutputRequest {
  std::string title;
  std::string status;
  bool cut = false;
  std::string file;
};

using RunnerRequest = std::variant<RunAppRequest, AddFolderRequest, ShowOutputRequest>;

// Reads a request URL. Paths must be absolute; query items the request does not know are
// ignored. A Status that says what is wrong for anything else (another scheme or host, a
// missing or relative path, a known item given twice, a hidesOthers or cut that is not "true" or
// "false").
Result<RunnerRequest> parseRunnerRequest(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_REQUEST_H_
