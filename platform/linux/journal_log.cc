/*
 * Writes the program's log lines to two places, the systemd journal and a file descriptor,
 * normally standard error. JournalLog picks a priority for each line and decides which sinks get
 * it; the sinks do the writing and report no failure back. No lock is taken here, so calls from
 * several threads can reach the sinks at the same time.
 */
#include "platform/linux/journal_log.h"

#include <sys/uio.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace quoxel {
namespace {

class JournalSink final : public LogSink {
 public:
  void write(LogPriority priority, std::string_view message) override {
    // Fields are passed as iovecs: the message is data (no format), may hold newlines.
    const std::string text = "MESSAGE=" + std::string(message);
    const std::string level = "PRIORITY=" + std::to_string(static_cast<int>(priority));
    static constexpr std::string_view kIdentifier = "SYSLOG_IDENTIFIER=quoxel";
    // iov_base is not const, hence the casts; the call only reads the bytes. text and level must
    // stay alive until it returns, as the fields point into them.
    iovec fields[] = {
        {const_cast<char*>(text.data()), text.size()},
        {const_cast<char*>(level.data()), level.size()},
        {const_cast<char*>(kIdentifier.data()), kIdentifier.size()},
    };
    sd_journal_sendv(fields, 3);
  }
};

class DescriptorSink final : public LogSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}

  void write(LogPriority, std::string_view message) override {
    // One write per line so that lines of concurrent writers do not interleave.
    const std::string line = std::string(message) + "\n";
    std::size_t done = 0;
    // A short write continues from where it stopped: if 4 of 10 bytes went out, the next call gets
    // the last 6. An interrupted call is retried; any other error, or a write of zero bytes, drops
    // the rest of the line.
    while (done < line.size()) {
      const ssize_t written = ::write(fd_, line.data() + done, line.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

 private:
  int fd_;
};

class JournalLog final : public Log {
 public:
  JournalLog(bool mirror, std::unique_ptr<LogSink> journal, std::unique_ptr<LogSink> terminal)
      : mirror_(mirror), journal_(std::move(journal)), terminal_(std::move(terminal)) {}

  void nslog(std::string_view message) override {
    journal_->write(LogPriority::kNotice, message);
    terminal_->write(LogPriority::kNotice, message);
  }

  void log(LogLevel level, std::string_view message) override {
    const bool error = level == LogLevel::kError;
    // Every level other than kError is logged as debug.
    const LogPriority priority = error ? LogPriority::kError : LogPriority::kDebug;
    journal_->write(priority, message);
    // DescriptorSink ignores the priority, so the level goes into the text: an error "x" is shown
    // as "error: x".
    if (mirror_) terminal_->write(priority, (error ? "error: " : "debug: ") + std::string(message));
  }

 private:
  const bool mirror_;
  const std::unique_ptr<LogSink> journal_;
  const std::unique_ptr<LogSink> terminal_;
};

}  // namespace

std::unique_ptr<LogSink> makeJournalSink() { return std::make_unique<JournalSink>(); }

std::unique_ptr<LogSink> makeDescriptorSink(int fd) { return std::make_unique<DescriptorSink>(fd); }

std::unique_ptr<Log> makeJournalLog(bool mirrorToStderr) {
  return makeJournalLog(mirrorToStderr, makeJournalSink(), makeDescriptorSink(STDERR_FILENO));
}

std::unique_ptr<Log> makeJournalLog(bool mirrorToStderr, std::unique_ptr<LogSink> journal,
                                    std::unique_ptr<LogSink> terminal) {
  return std::make_unique<JournalLog>(mirrorToStderr, std::move(journal), std::move(terminal));
}

}  // namespace quoxel
