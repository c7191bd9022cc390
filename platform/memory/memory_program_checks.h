#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_PROGRAM_CHECKS_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_PROGRAM_CHECKS_H_

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/program_checks.h"

namespace quoxel {

// Programs as a test sets them: every application and shell can run and every script parses,
// unless told otherwise. Thread-safe.
class MemoryProgramChecks final : public ProgramChecks {
 public:
  // What checkApplication(path) and checkShell(shell) answer from now on.
  void setApplicationStatus(const std::string& path, Status status);
  void setShellStatus(const std::string& shell, Status status);
  // The syntax error `shell` reports for `script` from now on (nullopt: none).
  void setSyntaxError(const std::string& shell, const std::string& script,
                      std::optional<std::string> error);

  Status checkApplication(const std::string& path) override;
  Status checkShell(const std::string& shell) override;
  std::optional<std::string> checkScriptSyntax(const std::string& shell,
                                               const std::string& script) override;

 private:
  std::mutex mutex_;
  std::map<std::string, Status> applications_;
  std::map<std::string, Status> shells_;
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> syntaxErrors_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_PROGRAM_CHECKS_H_
