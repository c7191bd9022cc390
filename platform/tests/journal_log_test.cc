/*
 * Checks how log lines are routed and written. The log built by makeJournalLog takes two sinks,
 * one for the journal and one for the terminal, and here both are replaced by recorders that
 * append to vectors owned by the test. The mirror flag changes only what the terminal gets. A
 * second test leaves the log out and drives the descriptor sink directly, with several threads
 * writing into one pipe.
 */
#include "platform/linux/journal_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quoxel {
namespace {

using Lines = std::vector<std::pair<LogPriority, std::string>>;

// Records into a vector that the caller owns, because the sink itself is handed over to the log.
// The vector must outlive the log. The message is copied into a string, since the view need not
// stay valid after the call.
class RecordingSink final : public LogSink {
 public:
  explicit RecordingSink(Lines& lines) : lines_(lines) {}
  void write(LogPriority priority, std::string_view message) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(priority, message);
  }

 private:
  std::mutex mutex_;
  Lines& lines_;
};

TEST(JournalLogTest, LinesGoToTheJournalAndTheTerminalByLevelAndMirroring) {
  // Percent signs and a line break must arrive unchanged, which shows that the message is not used
  // as a format string or split into two entries.
  const std::string hostile = "100% done %s %n\nsecond line";
  // The journal gets all three lines in both cases, without a prefix. The terminal gets only the
  // notice when mirror is false; when it is true, it also gets the other two, marked with "debug:
  // " and "error: ".
  const struct {
    bool mirror;
    Lines journal;
    Lines terminal;
  } cases[] = {
      {false,
       {{LogPriority::kNotice, "FinderSync() launched from /x.appex"},
        {LogPriority::kDebug, hostile},
        {LogPriority::kError, "Failed to open runner: gone"}},
       {{LogPriority::kNotice, "FinderSync() launched from /x.appex"}}},
      {true,
       {{LogPriority::kNotice, "FinderSync() launched from /x.appex"},
        {LogPriority::kDebug, hostile},
        {LogPriority::kError, "Failed to open runner: gone"}},
       {{LogPriority::kNotice, "FinderSync() launched from /x.appex"},
        {LogPriority::kDebug, "debug: " + hostile},
        {LogPriority::kError, "error: Failed to open runner: gone"}}},
  };
  for (const auto& [mirror, journal, terminal] : cases) {
    Lines journalLines, terminalLines;
    auto log = makeJournalLog(mirror, std::make_unique<RecordingSink>(journalLines),
                              std::make_unique<RecordingSink>(terminalLines));
    log->nslog("FinderSync() launched from /x.appex");
    log->log(LogLevel::kDebug, hostile);
    log->log(LogLevel::kError, "Failed to open runner: gone");
    EXPECT_EQ(journalLines, journal) << mirror;
    EXPECT_EQ(terminalLines, terminal) << mirror;
  }
}

TEST(JournalLogTest, TheDescriptorSinkWritesWholeLinesFromManyThreads) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  auto sink = makeDescriptorSink(pipeEnds[1]);
  // With its line break each line takes 201 bytes, so 4 threads times 25 lines make 20100 bytes.
  // That fits in a default Linux pipe of 64 KiB, which matters because nothing is read until the
  // writers have been joined.
  const std::string line(200, 'x');
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&] {
      for (int count = 0; count < 25; ++count) sink->write(LogPriority::kDebug, line);
    });
  }
  for (std::thread& writer : writers) writer.join();
  ::close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  // The loop ends when read returns 0, which needs the write end to be closed first; otherwise it
  // would wait for more data.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  std::string expected;
  // All lines are equal, so the order of the threads does not matter, but a line broken up by
  // another one would misplace a line break and fail the comparison.
  for (int count = 0; count < 100; ++count) expected += line + "\n";
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace quoxel
