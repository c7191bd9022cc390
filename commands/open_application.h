#ifndef QUOXEL_COMMANDS_OPEN_APPLICATION_H_
#define QUOXEL_COMMANDS_OPEN_APPLICATION_H_

#include <string_view>

#include "extension/quoxel_sync.h"

namespace quoxel {

// Asks the runner to open the targets of `context` with the application at
// `applicationPath`: "quoxelrunner://runApp?path=..&hidesOthers=true|false&item=.." (one "item"
// per target, in order). A failed launch shows the error alert, then logs the error; `done`
// hears the outcome.
void requestRunApp(QuoxelSync& sync, const MenuContext& context, std::string_view applicationPath,
                   bool hidesOthers, CommandCompletion done = {});

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_OPEN_APPLICATION_H_
