#ifndef QUOXEL_PLATFORM_TERMINALS_H_
#define QUOXEL_PLATFORM_TERMINALS_H_

#include <string>
#include <vector>

#include "base/status.h"

namespace quoxel {

// The user's terminal, for scripts that run where the user can watch them and answer them.
// Thread-safe.
class Terminals {
 public:
  Terminals() = default;
  Terminals(const Terminals&) = delete;
  Terminals& operator=(const Terminals&) = delete;
  virtual ~Terminals() = default;

  // The start of an argument vector that opens a new window of the user's terminal running a
  // command: the command's own argument vector goes after it (argv[0] of the result is an
  // absolute path). Looked up afresh at every call, in the order desktops agree on: the
  // xdg-terminal-exec launcher, the desktop's own setting, the system's default terminal. An
  // error for people naming what was looked for when there is none.
  virtual Result<std::vector<std::string>> terminalCommand() = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TERMINALS_H_
