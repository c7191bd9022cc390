#ifndef QUOXEL_PLATFORM_LINUX_JOURNAL_LOG_H_
#define QUOXEL_PLATFORM_LINUX_JOURNAL_LOG_H_

#include <memory>
#include <string_view>

#include "platform/log.h"

namespace quoxel {

// Syslog priorities used by the log.
enum class LogPriority { kError = 3, kNotice = 5, kDebug = 7 };

// Where log lines are written. write() is called from any thread, one whole line at a time.
class LogSink {
 public:
  LogSink() = default;
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;
  virtual ~LogSink() = default;

  virtual void write(LogPriority priority, std::string_view message) = 0;
};

// The systemd journal: MESSAGE, PRIORITY and SYSLOG_IDENTIFIER=quoxel. Without a journal the
// line is dropped.
std::unique_ptr<LogSink> makeJournalSink();
// `message` and a newline written to the descriptor `fd` (not owned) in one write.
std::unique_ptr<LogSink> makeDescriptorSink(int fd);

// The log: log() lines go to the journal at debug (7) or error (3) priority and, when
// `mirrorToStderr`, also to standard error as "debug: TEXT" or "error: TEXT"; nslog() lines go
// to the journal at notice (5) priority and always to standard error as "TEXT".
std::unique_ptr<Log> makeJournalLog(bool mirrorToStderr);
// The same with the journal and standard error replaced by `journal` and `terminal`.
std::unique_ptr<Log> makeJournalLog(bool mirrorToStderr, std::unique_ptr<LogSink> journal,
                                    std::unique_ptr<LogSink> terminal);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_JOURNAL_LOG_H_
