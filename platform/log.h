#ifndef QUOXEL_PLATFORM_LOG_H_
#define QUOXEL_PLATFORM_LOG_H_

#include <string_view>

namespace quoxel {

enum class LogLevel { kDebug, kError };

// The system log. Thread-safe; never fails (a line that cannot be written is dropped only
// where no sink exists at all).
class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  virtual ~Log() = default;

  // The launch line: the system log and standard error.
  virtual void nslog(std::string_view message) = 0;
  // One line of the unified log at `level`. `message` is data, never a format.
  virtual void log(LogLevel level, std::string_view message) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LOG_H_
