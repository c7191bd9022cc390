#ifndef QUOXEL_PLATFORM_LINUX_LINUX_PROGRAM_CHECKS_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_PROGRAM_CHECKS_H_

#include <memory>
#include <string>

#include "base/status.h"
#include "platform/program_checks.h"

namespace quoxel {

// The checks of this system: applications as the workspace starts them (checkApplicationCanStart),
// shells looked up in our PATH, and the syntax check run as the shell itself with -n, the script
// on its standard input, an environment without BASH_ENV and ENV, and a bound of two seconds
// after which the shell is killed. Keeps no state: calls from several threads share only PATH,
// which is read, and each waits for its own shell alone.
std::unique_ptr<ProgramChecks> makeLinuxProgramChecks();

// The program `program` names: the path itself when it has a slash, else the first executable
// file of that name in PATH (or in /usr/local/bin:/usr/bin:/bin when PATH is unset). Errors name
// it as `what` ("the shell /x: No such file or directory").
Result<std::string> findProgram(const std::string& program, const std::string& what);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_PROGRAM_CHECKS_H_
