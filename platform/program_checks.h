#ifndef QUOXEL_PLATFORM_PROGRAM_CHECKS_H_
#define QUOXEL_PLATFORM_PROGRAM_CHECKS_H_

#include <optional>
#include <string>

#include "base/status.h"

namespace quoxel {

// Whether the programs an action names can run now, asked by the writers of the settings before
// they store an action and when they show one. Nothing here runs an action or its script.
// Thread-safe: any thread may call, several at once, so that a window asks from a worker thread
// and keeps its main loop free; each call may take up to a few seconds (checkScriptSyntax starts
// a process). An implementation keeps what it shares between calls under its own lock.
class ProgramChecks {
 public:
  ProgramChecks() = default;
  ProgramChecks(const ProgramChecks&) = delete;
  ProgramChecks& operator=(const ProgramChecks&) = delete;
  virtual ~ProgramChecks() = default;

  // Ok when the application at `path` (a program or a .desktop file) could be started now; an
  // error for people otherwise ("cannot start /x/y: No such file or directory").
  virtual Status checkApplication(const std::string& path) = 0;

  // Ok when `shell` names a program that can be run now: an absolute path of an executable
  // file, or a program name found in PATH. An error for people otherwise.
  virtual Status checkShell(const std::string& shell) = 0;

  // The syntax error that `shell -n` reports for `script`, given on its standard input (the
  // script is parsed, never run), for the shells whose -n only parses: sh, dash and bash, by
  // the name of the program. nullopt when it reports none, for any other shell, when the shell
  // cannot be run, and when the check does not end within its time bound.
  virtual std::optional<std::string> checkScriptSyntax(const std::string& shell,
                                                       const std::string& script) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_PROGRAM_CHECKS_H_
