/*
 * Resolves programs to executable paths and asks a shell whether a script parses. Application and
 * shell checks end once the file is judged startable; a syntax check goes on to spawn the shell it
 * found, feed it the script and gather its complaints. Feeding and collecting share one loop with
 * one deadline, so neither side can block the other for good. A syntax check that cannot be
 * carried out gives nullopt, the same answer as a script that parses, so callers must not read
 * nullopt as proof of validity.
 */
#include "platform/linux/linux_program_checks.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

#include "platform/linux/linux_workspace.h"
#include "platform/linux/process_io.h"
#include "platform/linux/process_spawn.h"

namespace quoxel {
namespace {

constexpr auto kSyntaxCheckTime = std::chrono::seconds(2);
// A syntax error is one line; the rest of a long report is not read.
constexpr std::size_t kMaxReport = 4096;
// Where programs are looked up when PATH is unset, as the shells do.
constexpr std::string_view kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

Status checkExecutable(const std::string& path, const std::string& what) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return Status::Error(what + " " + path + ": " + errorText(errno));
  // Folders commonly carry execute bits too, so access() alone would accept one.
  if (!S_ISREG(info.st_mode)) return Status::Error(what + " " + path + " is not a file");
  if (access(path.c_str(), X_OK) != 0)
    return Status::Error(what + " " + path + ": " + errorText(errno));
  return Status::Ok();
}

}  // namespace

Result<std::string> findProgram(const std::string& program, const std::string& what) {
  if (program.empty()) return Status::Error("no " + what + " is given");
  if (program.find('/') != std::string::npos) {
    if (Status found = checkExecutable(program, "the " + what); !found.ok()) return found;
    return program;
  }
  const char* variable = getenv("PATH");
  // Only an unset PATH takes the default. One set to "" leaves a single empty entry, which means
  // the current folder.
  std::string_view folders = variable != nullptr ? variable : kDefaultPath;
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    // The reason is dropped: an unusable match in one folder must not hide a good one further on.
    if (checkExecutable(candidate, "").ok()) return candidate;
    // Tested after the lookup, so the last entry counts even when empty: "/bin:" tries /bin, then
    // the current folder.
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return Status::Error("the " + what + " " + program + " is not found in PATH");
}

namespace {
std::string_view programName(const std::string& program) {
  // "/bin/bash" gives "bash". Without a slash, rfind's npos plus 1 wraps to 0 and the whole name
  // stays. The view points into `program`, which must outlive it.
  return std::string_view(program).substr(program.rfind('/') + 1);
}

bool parsesOnly(const std::string& program) {
  const std::string_view name = programName(program);
  return name == "sh" || name == "dash" || name == "bash";
}

// Feeds `input` to `in` and collects what comes from `out` until `out` ends or the deadline
// passes; false on the deadline.
bool exchange(int in, int out, std::string_view input, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + kSyntaxCheckTime;
  bool writing = true;
  if (input.empty()) {
    // Ends the shell's input; otherwise it would wait for more until the deadline.
    shutdown(in, SHUT_WR);
    writing = false;
  }
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Also keeps a negative timeout from poll, which would wait without limit.
    if (left.count() <= 0) return false;
    // poll skips a descriptor of -1. Once writing is over, a socket that stays writable would
    // otherwise wake the loop again and again.
    pollfd fds[2] = {{out, POLLIN, 0}, {writing ? in : -1, POLLOUT, 0}};
    const int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      // Without MSG_DONTWAIT a full socket could block us past the deadline; without MSG_NOSIGNAL
      // a shell that has quit could end this process by SIGPIPE.
      const ssize_t sent = send(in, input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) input.remove_prefix(static_cast<std::size_t>(sent));
      // A shell that stopped reading has found its error, or is done.
      if (input.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
        shutdown(in, SHUT_WR);
        writing = false;
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[1024];
      const ssize_t got = read(out, buffer, sizeof buffer);
      if (got == 0) return true;
      if (got < 0 && errno != EINTR && errno != EAGAIN) return true;
      // Past the limit bytes are still drained, so a full pipe cannot stall the shell. The last
      // append may overshoot: 4095 kept plus 1024 read gives 5119.
      if (got > 0 && output.size() < kMaxReport)
        output.append(buffer, static_cast<std::size_t>(got));
    }
  }
}

std::string firstLine(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  return std::string(text.substr(0, text.find('\n')));
}

class LinuxProgramChecks final : public ProgramChecks {
 public:
  Status checkApplication(const std::string& path) override {
    return checkApplicationCanStart(path);
  }

  Status checkShell(const std::string& shell) override {
    Result<std::string> program = findProgram(shell, "shell");
    return program.ok() ? Status::Ok() : program.status();
  }

  std::optional<std::string> checkScriptSyntax(const std::string& shell,
                                               const std::string& script) override {
    Result<std::string> program = findProgram(shell, "shell");
    if (!program.ok() || !parsesOnly(program.value())) return std::nullopt;
    int input[2];
    // A socket pair rather than a pipe, because send() and shutdown() work only on sockets.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return std::nullopt;
    UniqueFd ours(input[0]);
    UniqueFd theirs(input[1]);
    int report[2];
    if (pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    UniqueFd reportRead(report[0]);
    UniqueFd reportWrite(report[1]);
    SpawnOptions options;
    options.standardInput = theirs.get();
    options.standardOutput = reportWrite.get();
    options.standardError = reportWrite.get();
    // -n reads and parses only; nothing the user's start files say may run meanwhile.
    options.environment = {"BASH_ENV=", "ENV=", "LC_ALL=C"};
    std::vector<std::string> arguments = {program.value(), "-n"};
    // Under -n bash runs no `shopt -s extglob`, so the patterns it turns on would not parse.
    if (programName(program.value()) == "bash")
      arguments.insert(arguments.begin() + 1, {"-O", "extglob"});
    Result<pid_t> pid = spawnProcess(program.value(), arguments, options);
    theirs.closeNow();
    // While our copy of the write end is open, the report never reaches its end and each check
    // would run into the deadline.
    reportWrite.closeNow();
    if (!pid.ok()) return std::nullopt;
    std::string output;
    const bool ended = exchange(ours.get(), reportRead.get(), script, output);
    if (!ended) {
      kill(pid.value(), SIGKILL);
      // Reaps the killed shell, so no zombie stays behind.
      waitForExit(pid.value(), "the shell");
      return std::nullopt;
    }
    // The exit decides, not the text: output of a shell that ended well is ignored.
    if (!waitForExit(pid.value(), "the shell")) return std::nullopt;
    std::string line = firstLine(output);
    return line.empty() ? "the shell reports an error" : line;
  }
};

}  // namespace

std::unique_ptr<ProgramChecks> makeLinuxProgramChecks() {
  return std::make_unique<LinuxProgramChecks>();
}

}  // namespace quoxel
