#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_LOG_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_LOG_H_

#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"

namespace quoxel {

// A log that keeps every line for the test to read. Thread-safe.
class MemoryLog final : public Log {
 public:
  struct Line {
    LogLevel level;
    std::string message;
    friend bool operator==(const Line&, const Line&) = default;
  };

  // The lines given to log(), in order.
  std::vector<Line> lines() const;
  // The lines given to nslog(), in order.
  std::vector<std::string> nslogLines() const;
  void clear();

  void nslog(std::string_view message) override;
  void log(LogLevel level, std::string_view message) override;

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::vector<std::string> nslogLines_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_LOG_H_
