#ifndef QUOXEL_FRONTENDS_CLI_TESTS_CLI_PROCESS_H_
#define QUOXEL_FRONTENDS_CLI_TESTS_CLI_PROCESS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quoxel {

struct ProcessResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs the built quoxel program with `args` in `workingDirectory`, with an environment made
// only of `environment` ("NAME=value") and this process's PATH unless `environment` sets one,
// and waits for it.
ProcessResult runQuoxel(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const std::string& workingDirectory);

// Starts the built quoxel program once for each argument list, all before waiting for any, as
// runQuoxel does; the results come in the order of `argsEach`.
std::vector<ProcessResult> runQuoxelAtOnce(const std::vector<std::vector<std::string>>& argsEach,
                                           const std::vector<std::string>& environment,
                                           const std::string& workingDirectory);

// The contents of the file at `path` once it exists, or nullopt after 20 seconds without it.
std::optional<std::string> awaitFile(const std::filesystem::path& path);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_CLI_TESTS_CLI_PROCESS_H_
