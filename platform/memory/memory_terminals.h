#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_TERMINALS_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_TERMINALS_H_

#include <mutex>
#include <string>
#include <vector>

#include "platform/terminals.h"

namespace quoxel {

// A terminal as a test sets it: {"/usr/bin/x-terminal-emulator", "-e"} until told otherwise.
// Thread-safe.
class MemoryTerminals final : public Terminals {
 public:
  void setTerminalCommand(Result<std::vector<std::string>> command);

  Result<std::vector<std::string>> terminalCommand() override;

 private:
  std::mutex mutex_;
  Result<std::vector<std::string>> command_ =
      std::vector<std::string>{"/usr/bin/x-terminal-emulator", "-e"};
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_TERMINALS_H_
