/*
 * Appends messages to two separate lists under one mutex; readers get copies, which later logging
 * or clear() does not change.
 */
#include "platform/memory/memory_log.h"

namespace quoxel {

std::vector<MemoryLog::Line> MemoryLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> MemoryLog::nslogLines() const {
  std::lock_guard lock(mutex_);
  return nslogLines_;
}

// Empties both lists under one lock, so no message lands between the two steps.
void MemoryLog::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  nslogLines_.clear();
}

void MemoryLog::nslog(std::string_view message) {
  std::lock_guard lock(mutex_);
  nslogLines_.emplace_back(message);
}

void MemoryLog::log(LogLevel level, std::string_view message) {
  std::lock_guard lock(mutex_);
  lines_.push_back(Line{level, std::string(message)});
}

}  // namespace quoxel
