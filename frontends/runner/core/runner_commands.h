#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_

#include <string_view>

#include "frontends/runner/core/runner_request.h"
#include "platform/platform.h"

namespace quoxel {

inline constexpr int kRunnerSuccess = 0;
inline constexpr int kRunnerFailure = 1;
inline constexpr int kRunnerBadRequest = 2;

// Reports a failure on standard error and in the log; returns `exitCode`.
int runnerFailure(Platform& platform, std::string_view message, int exitCode);

// Opens the request's items with its application through the workspace and waits for the
// outcome. Exit code kRunnerSuccess, or kRunnerFailure with the workspace's error reported.
int performRunApp(Platform& platform, const RunAppRequest& request);

// Adds the folder (asked for through the open panel when the request names none) to the
// "folders" setting as an enabled record, unless a record for that path is there already, then
// posts FolderDidUpdate. The stored list is left untouched when it cannot be read whole.
int performAddFolder(Platform& platform, const AddFolderRequest& request);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_RUNNER_COMMANDS_H_
