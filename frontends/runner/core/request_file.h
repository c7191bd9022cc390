#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_FILE_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_FILE_H_

#include <cstddef>
#include <string>

#include "base/status.h"

namespace quoxel {

// The longest request text a request file may hold: far above what 10,000 selected items need.
inline constexpr std::size_t kMaxRequestFileBytes = 64 * 1024 * 1024;

// The request text in the file at `path`, which must lie directly in `privateFolder` (the
// user's private temporary folder) and be a regular file of the user's, not a symlink, of at
// most kMaxRequestFileBytes. The file is removed once read: a request runs once. An error for
// people otherwise (the file is then left alone).
Result<std::string> takeRequestFile(const std::string& path, const std::string& privateFolder);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_FILE_H_
