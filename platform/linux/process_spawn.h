#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_SPAWN_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_SPAWN_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"

namespace quoxel {

struct SpawnOptions {
  // Starts the program in a session of its own, so it outlives us and our terminal.
  bool newSession = false;
  // Starts the program as the leader of a process group of its own, so the group can be ended.
  bool newProcessGroup = false;
  // Descriptor that becomes the program's standard input; -1 gives it /dev/null.
  int standardInput = -1;
  // Descriptors that become the program's standard output and error; -1 keeps ours.
  int standardOutput = -1;
  int standardError = -1;
  // A descriptor the program gets as descriptor 3 (the one other descriptor it gets); -1: none.
  int inheritedAs3 = -1;
  // The folder the program starts in; "" keeps ours.
  std::string workingDirectory{};
  // "NAME=VALUE" entries set on top of our environment, replacing ours of the same name.
  std::vector<std::string> environment{};
};

// Starts `program` (a path, not searched in PATH) with the argument vector `arguments`
// (arguments[0] included), standard input from /dev/null, our standard output and error, folder
// and environment unless `options` says otherwise, and no other descriptor of ours. Returns the
// process id, or an error "cannot run PROGRAM: REASON" when the program could not be started (glibc
// reports a failed exec here, not later).
Result<pid_t> spawnProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const SpawnOptions& options = {});

// Waits for the process `pid` (a child of ours) to end. nullopt when it exited with status 0,
// else what went wrong: "the script exited with status 3", "the script was killed by signal 9".
// `what` names the process in the description ("the script"). When the host ignores SIGCHLD the
// kernel reaps children itself and the status is lost: the end is then reported as a success.
std::optional<std::string> waitForExit(pid_t pid, const std::string& what);

// The description waitForExit gives for a wait status.
std::optional<std::string> describeExit(int status, const std::string& what);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PROCESS_SPAWN_H_
