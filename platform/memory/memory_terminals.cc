/*
 * Keeps one scripted command, or the error standing in for it, under a mutex and returns a copy
 * per call.
 */
#include "platform/memory/memory_terminals.h"

#include <utility>

namespace quoxel {

void MemoryTerminals::setTerminalCommand(Result<std::vector<std::string>> command) {
  std::lock_guard<std::mutex> lock(mutex_);
  command_ = std::move(command);
}

Result<std::vector<std::string>> MemoryTerminals::terminalCommand() {
  std::lock_guard<std::mutex> lock(mutex_);
  return command_;
}

}  // namespace quoxel
