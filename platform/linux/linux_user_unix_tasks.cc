#include "platform/linux/linux_user_unix_tasks.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <variant>

#include "base/uuid.h"
#include "base/worker_threads.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/process_environment.h"
#include "platform/linux/process_io.h"
#include "platform/linux/process_spawn.h"

namespace quoxel {

namespace {

// The checked script reaches the program as descriptor 3 and runs from there, so what starts is
// the file that was checked, whatever happens to its name meanwhile.
constexpr char kCheckedScriptPath[] = "/proc/self/fd/3";

// A script file: its folder and its name in that folder.
struct ScriptLocation {
  std::string folder;
  std::string name;

  std::string path() const { return folder + "/" + name; }
};

Status cannotOpen(const std::string& name, const std::string& reason) {
  return Status::Error("The file \u201c" + name + "\u201d couldn\u2019t be opened because " +
                       reason + ".");
}

// Whether group `gid` is the user's own: the user is the only one whose primary group it is and
// the only one it lists (Debian gives every user such a private group, and a umask of 002 then
// makes the user's files group-writable without letting anyone else write them).
bool isUsersPrivateGroup(gid_t gid) {
  static std::mutex enumeration;  // getpwent walks one list per process
  const uid_t uid = getuid();
  std::vector<char> buffer(16384);
  struct passwd user;
  struct passwd* found = nullptr;
  if (getpwuid_r(uid, &user, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  const std::string userName = user.pw_name;
  const gid_t userGroup = user.pw_gid;
  std::vector<char> groupBuffer(16384);
  struct group entry;
  struct group* group = nullptr;
  if (getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &group) != 0 ||
      group == nullptr) {
    return false;
  }
  bool listsTheUser = false;
  for (char** member = group->gr_mem; *member != nullptr; ++member) {
    if (userName != *member) return false;
    listsTheUser = true;
  }
  if (gid != userGroup && !listsTheUser) return false;
  std::lock_guard<std::mutex> lock(enumeration);
  setpwent();
  bool othersHaveIt = false;
  struct passwd other;
  std::vector<char> otherBuffer(16384);
  while (getpwent_r(&other, otherBuffer.data(), otherBuffer.size(), &found) == 0) {
    if (found->pw_gid == gid && found->pw_uid != uid) {
      othersHaveIt = true;
      break;
    }
  }
  endpwent();
  return !othersHaveIt;
}

// Whether others than the user may write what `info` describes: others at all, or a group that
// is not the user's own.
bool writableByOthers(const struct stat& info) {
  if ((info.st_mode & S_IWOTH) != 0) return true;
  return (info.st_mode & S_IWGRP) != 0 && !isUsersPrivateGroup(info.st_gid);
}

// Whether the folder open at `fd` may hold a script's way. A strict folder must be the user's
// and writable by the user alone; another may also be root's, and writable by others when
// sticky (they cannot rename or remove what is ours in it).
std::optional<std::string> folderRefusal(int fd, const std::string& path, bool strict) {
  struct stat info;
  if (fstat(fd, &info) != 0) return "the folder " + path + " cannot be read";
  const bool ours = info.st_uid == getuid() || (!strict && info.st_uid == 0);
  if (!ours) return "the folder " + path + " belongs to another user";
  const bool othersWrite = writableByOthers(info);
  if (othersWrite && (strict || (info.st_mode & S_ISVTX) == 0)) {
    return "the folder " + path + " can be changed by other users";
  }
  return std::nullopt;
}

// Opens the folder at `path` (absolute, without "." or ".."), checking every folder on the way
// with folderRefusal: from the home folder down when `path` lies inside it, else from "/". Below
// that start nothing may be a symbolic link. The scripts folder and the one holding it are
// checked strictly, as is everything inside the home folder. nullopt (with `why` set) when
// refused or missing (`missing` set).
std::unique_ptr<UniqueFd> openCheckedFolder(const std::string& path, std::string& why,
                                            bool& missing) {
  const std::string home = homeFolder();
  const bool inHome = !home.empty() && home != "/" && path.starts_with(home + "/");
  const std::string start = inHome ? home : "/";
  auto folder = std::make_unique<UniqueFd>(open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder->valid()) {
    missing = errno == ENOENT;
    why = "its folder cannot be read";
    return nullptr;
  }
  std::vector<std::string> names;
  for (std::size_t begin = start.size(); begin < path.size();) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) names.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  std::string walked = inHome ? home : "";
  if (std::optional<std::string> refusal = folderRefusal(folder->get(), start, inHome)) {
    why = *refusal;
    return nullptr;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    walked += "/" + names[i];
    if (names[i] == "." || names[i] == "..") {
      why = "the folder " + walked + " is not a plain folder name";
      return nullptr;
    }
    auto next = std::make_unique<UniqueFd>(
        openat(folder->get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next->valid()) {
      missing = errno == ENOENT;
      why = errno == ENOENT ? "there is no such file"
            : (errno == ELOOP || errno == ENOTDIR)
                ? "the folder " + walked + " is a symbolic link or not a folder"
                : "the folder " + walked + " cannot be read";
      return nullptr;
    }
    const bool strict = inHome || i + 2 >= names.size();
    if (std::optional<std::string> refusal = folderRefusal(next->get(), walked, strict)) {
      why = *refusal;
      return nullptr;
    }
    folder = std::move(next);
  }
  return folder;
}

// Why a script may not run: about the file itself ("is a symbolic link") or about its way ("the
// folder F can be changed by other users", "there is no such file").
struct Refusal {
  bool aboutFile;
  std::string text;
  bool missing = false;

  // In the words of a task that cannot open `name`.
  Status asOpenError(const std::string& name) const {
    return cannotOpen(name, aboutFile ? "it " + text : text);
  }
  // Naming the script at `path`.
  std::string naming(const std::string& path) const { return aboutFile ? path + " " + text : text; }
};

// Opens the script without following a link anywhere on its way and checks what was opened; the
// descriptor (O_PATH) of exactly that file, or why it may not run. `executable` also asks for the
// owner's execute bit.
std::variant<std::shared_ptr<UniqueFd>, Refusal> openCheckedScript(const ScriptLocation& script,
                                                                   bool executable = true) {
  std::string why;
  bool missing = false;
  std::unique_ptr<UniqueFd> folder = openCheckedFolder(script.folder, why, missing);
  if (!folder) return Refusal{false, why, missing};
  auto file = std::make_shared<UniqueFd>(
      openat(folder->get(), script.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file->valid()) {
    if (errno == ENOENT) return Refusal{false, "there is no such file", true};
    return Refusal{true, "cannot be read"};
  }
  struct stat info;
  if (fstat(file->get(), &info) != 0) return Refusal{true, "cannot be read"};
  if (S_ISLNK(info.st_mode)) return Refusal{true, "is a symbolic link"};
  if (!S_ISREG(info.st_mode)) return Refusal{true, "is not a regular file"};
  if (info.st_uid != getuid()) return Refusal{true, "belongs to another user"};
  if (writableByOthers(info)) return Refusal{true, "can be changed by other users"};
  if (executable && (info.st_mode & S_IXUSR) == 0) return Refusal{true, "is not executable"};
  return file;
}

// Reads what a script writes to the descriptor it got as standard error. By default keeps the
// last kStandardErrorTailBytes, passing everything on to our own standard error, so a
// command-line user still sees it; capturing (standard output and error on one pipe), keeps the
// first kCapturedOutputBytes and passes nothing on. A shell's messages start with the name it was
// started by, the descriptor: they name `scriptPath` instead.
class ScriptOutput {
 public:
  ScriptOutput(std::string scriptPath, bool captures)
      : scriptPath_(std::move(scriptPath)), captures_(captures) {}

  // Reads what is there now; false at the end of input or on an error.
  bool readAvailable(int fd) {
    char buffer[4096];
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;
    if (captures_ && kept_.size() >= kCapturedOutputBytes) {
      cut_ = true;  // read on, so the script is not held up by a full pipe
      return true;
    }
    std::string text(buffer, static_cast<std::size_t>(count));
    const std::string prefix = std::string(kCheckedScriptPath) + ":";
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
      const bool startsALine = at == 0 ? atLineStart_ : text[at - 1] == '\n';
      if (startsALine) {
        text.replace(at, prefix.size(), scriptPath_ + ":");
        at += scriptPath_.size() + 1;
      } else {
        at += prefix.size();
      }
    }
    atLineStart_ = text.back() == '\n';
    if (captures_) {
      const std::size_t room = kCapturedOutputBytes - kept_.size();
      cut_ = cut_ || text.size() > room;
      kept_.append(text, 0, std::min(room, text.size()));
      return true;
    }
    writeAll(STDERR_FILENO, text);
    kept_.append(text);
    if (kept_.size() > kStandardErrorTailBytes)
      kept_.erase(0, kept_.size() - kStandardErrorTailBytes);
    return true;
  }

  // Puts what was kept into `outcome`.
  void keepIn(TaskOutcome& outcome) {
    if (captures_) {
      outcome.output = std::move(kept_);
      outcome.outputCut = cut_;
    } else {
      outcome.standardError = std::move(kept_);
    }
  }

 private:
  const std::string scriptPath_;
  const bool captures_;
  bool atLineStart_ = true;
  bool cut_ = false;
  std::string kept_;
};

// A started script's process, shared by its task (to end it) and its waiter.
// What a terminal runs: the script, then its exit status and a prompt, so the window stays open
// until the user has read what the script wrote. The status also goes to the FIFO named first,
// and the script starts in the folder named second.
constexpr char kKeepOpenWrapper[] = R"(fifo=$1
cd "$2" 2>/dev/null
shift 2
exec 9>"$fifo" || exit 125
printf 'started\n' >&9
"$@" 9>&-
status=$?
printf '%s\n' "$status" >&9
exec 9>&-
printf '\nExit status: %s\nPress Enter to close' "$status"
read -r answer
exit 0
)";

// A descriptor that becomes readable when the child `pid` ends; -1 where the kernel has none.
int openProcess(pid_t pid) {
  // The system call itself: glibc 2.36 declares its wrapper without C linkage.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

class RunningScript {
 public:
  RunningScript(pid_t pid, std::string path) : pid_(pid), path_(std::move(path)) {}

  void terminate() {
    std::lock_guard lock(mutex_);
    // Until the waiter marks the end, the unreaped process keeps its id (and its group's) ours.
    if (ended_) return;
    kill(-pid_, SIGTERM);
    stopped_ = true;
    if (!stopAsked_) stopAsked_ = Clock::now();
  }

  // Waits for the end, reading standard error from `errors` meanwhile; calls `progress` once
  // when the script runs longer than it allows. A group that outlasts SIGTERM by kKillAfter
  // gets SIGKILL, and so does what is left of a stopped group when its leader has ended.
  TaskOutcome wait(int errors, const TaskProgress& progress, bool capturesOutput) {
    UniqueFd process(openProcess(pid_));
    ScriptOutput tail(path_, capturesOutput);
    const Clock::time_point progressAt = Clock::now() + progress.after;
    bool progressDue = static_cast<bool>(progress.stillRunning);
    bool errorsOpen = true;
    while (true) {
      if (progressDue && Clock::now() >= progressAt) {
        progressDue = false;
        progress.stillRunning();
      }
      killIfStopIgnored();
      // Woken now and then: a stop asked meanwhile is looked at without a wake-up of its own.
      auto timeout = kLongestPoll;
      if (progressDue) {
        timeout = std::min(timeout, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        progressAt - Clock::now()));
      }
      pollfd watched[2] = {{process.get(), POLLIN, 0}, {errorsOpen ? errors : -1, POLLIN, 0}};
      int ready = poll(watched, 2, static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      if (errorsOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        errorsOpen = tail.readAvailable(errors);
      }
      // Without a process descriptor the end of standard error stands for the end.
      if ((watched[0].revents & POLLIN) != 0 || (!process.valid() && !errorsOpen)) break;
    }
    // What is still in the pipe belongs to the outcome; what comes later (a child left running)
    // does not hold it up.
    fcntl(errors, F_SETFL, fcntl(errors, F_GETFL) | O_NONBLOCK);
    while (errorsOpen && tail.readAvailable(errors)) {
    }
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      // The leader (runner.sh's shell) ends at SIGTERM while the user's program may ignore it;
      // until the leader is reaped the group's id cannot go to anyone else.
      if (stopped_) kill(-pid_, SIGKILL);
    }
    TaskOutcome outcome{waitForExit(pid_, "the script")};
    tail.keepIn(outcome);
    return outcome;
  }

  // Waits for the script that this process, a terminal, runs through kKeepOpenWrapper, which
  // reports on `reports` (the read end of its FIFO): "started", then the script's exit status.
  // The terminal may end at once (its window belongs to a server) or stay until its window is
  // closed: reapTerminal() waits for it then.
  TaskOutcome waitInTerminal(int reports) {
    UniqueFd process(openProcess(pid_));
    std::string said;
    std::optional<Clock::time_point> terminalEnded;
    while (true) {
      pollfd watched[2] = {{terminalEnded ? -1 : process.get(), POLLIN, 0}, {reports, POLLIN, 0}};
      int ready = poll(watched, 2, static_cast<int>(kLongestPoll.count()));
      if (ready < 0 && errno != EINTR) return TaskOutcome{"cannot wait for the terminal"};
      if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buffer[64];
        ssize_t count = read(reports, buffer, sizeof buffer);
        if (count == 0) break;  // the wrapper has closed its end
        if (count > 0 && said.size() < sizeof buffer) said.append(buffer, count);
      }
      if ((watched[0].revents & POLLIN) != 0) {
        std::optional<std::string> failure = reapTerminal();
        if (failure && said.empty()) return TaskOutcome{failure};
        terminalEnded = Clock::now();
      }
      if (terminalEnded && said.empty() && Clock::now() - *terminalEnded >= kTerminalStartLimit)
        return TaskOutcome{"the terminal did not run the script"};
    }
    constexpr std::string_view kStarted = "started\n";
    if (!said.starts_with(kStarted)) return TaskOutcome{"the terminal did not run the script"};
    const std::string status = said.substr(kStarted.size());
    if (status.empty()) return TaskOutcome{"the terminal was closed before the script ended"};
    if (status == "0\n") return TaskOutcome{};
    return TaskOutcome{"the script exited with status " + status.substr(0, status.find('\n'))};
  }

  // Waits for the terminal's process and reaps it, once; what went wrong as waitForExit says.
  // Only the waiter calls it.
  std::optional<std::string> reapTerminal() {
    {
      std::lock_guard lock(mutex_);
      if (ended_) return std::nullopt;
    }
    siginfo_t info;
    // Reaped only once it is marked ended, so terminate() never reaches a recycled group.
    while (waitid(P_PID, pid_, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    return waitForExit(pid_, "the terminal");
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLongestPoll{250};
  static constexpr std::chrono::seconds kKillAfter{3};
  // How long a terminal that has handed its window to a server may take to start the script.
  static constexpr std::chrono::seconds kTerminalStartLimit{30};

  void killIfStopIgnored() {
    std::lock_guard lock(mutex_);
    if (stopAsked_ && Clock::now() - *stopAsked_ >= kKillAfter) {
      kill(-pid_, SIGKILL);
      stopAsked_.reset();
    }
  }

  const pid_t pid_;
  const std::string path_;
  std::mutex mutex_;
  bool ended_ = false;
  bool stopped_ = false;
  // When a stop was asked and SIGKILL is still to come.
  std::optional<Clock::time_point> stopAsked_;
};

class LinuxUserUnixTask final : public UserUnixTask {
 public:
  LinuxUserUnixTask(ScriptLocation script, std::string privateFolder, WorkerThreads& workers)
      : script_(std::move(script)), privateFolder_(std::move(privateFolder)), workers_(workers) {}

  void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                            TaskCompletion completion, TaskProgress progress,
                            TaskOptions taskOptions) override {
    auto finish = [completion = std::move(completion)](TaskOutcome outcome) {
      if (completion) completion(std::move(outcome));
    };
    auto failed = [&](std::string error) {
      workers_.start([finish, error = std::move(error)] { finish(TaskOutcome{error}); });
    };
    // The file may have changed since the task was made.
    auto checked = openCheckedScript(script_);
    if (const Refusal* refusal = std::get_if<Refusal>(&checked)) {
      return failed(refusal->asOpenError(script_.name).message());
    }
    if (!taskOptions.terminal.empty()) {
      return startInTerminal(std::move(taskOptions.terminal), std::move(arguments), environment,
                             finish, failed);
    }
    const std::shared_ptr<UniqueFd>& file = std::get<std::shared_ptr<UniqueFd>>(checked);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
      return failed("cannot run " + script_.path() + ": " + errorText(errno));
    auto errors = std::make_shared<UniqueFd>(pipeEnds[0]);
    UniqueFd errorsWriter(pipeEnds[1]);
    arguments.insert(arguments.begin(), script_.path());
    SpawnOptions options;
    // Not wherever the host happens to stand: a relative name in the script means the same
    // thing from every file manager.
    options.workingDirectory = homeFolder();
    options.newProcessGroup = true;
    options.standardError = errorsWriter.get();
    if (taskOptions.capturesOutput) options.standardOutput = errorsWriter.get();
    options.inheritedAs3 = file->get();
    for (auto& [name, value] : environment) options.environment.push_back(name + "=" + value);
    Result<pid_t> started = spawnProcess(kCheckedScriptPath, arguments, options);
    errorsWriter.closeNow();
    if (!started.ok()) {
      std::string error = started.status().message();
      // Name the script, not the descriptor it ran from.
      const std::string prefix = std::string("cannot run ") + kCheckedScriptPath;
      if (error.starts_with(prefix))
        error.replace(0, prefix.size(), "cannot run " + script_.path());
      return failed(std::move(error));
    }
    auto running = std::make_shared<RunningScript>(started.value(), script_.path());
    {
      std::lock_guard lock(mutex_);
      running_ = running;
    }
    workers_.start([finish, running, errors, progress = std::move(progress),
                    captures = taskOptions.capturesOutput] {
      finish(running->wait(errors->get(), progress, captures));
    });
  }

  // Starts `terminal` running the script through kKeepOpenWrapper. A terminal's window may
  // belong to a server that never sees our descriptors, so the script runs by its path, checked
  // just before, and its variables travel as arguments of env; the wrapper reports through a
  // FIFO in the private folder.
  template <typename Finish, typename Failed>
  void startInTerminal(std::vector<std::string> terminal, std::vector<std::string> arguments,
                       const TaskEnvironment& environment, const Finish& finish,
                       const Failed& failed) {
    const std::string envProgram = findProgram("env");
    if (envProgram.empty()) return failed("cannot run the terminal: env is not installed");
    const std::string fifo = privateFolder_ + "/terminal-" + makeUuidString();
    if (mkfifo(fifo.c_str(), 0600) != 0) {
      return failed("cannot run the terminal: cannot make " + fifo + ": " + errorText(errno));
    }
    auto reports =
        std::make_shared<UniqueFd>(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!reports->valid()) {
      const int error = errno;
      unlink(fifo.c_str());
      return failed("cannot run the terminal: cannot open " + fifo + ": " + errorText(error));
    }
    std::vector<std::string> argv = std::move(terminal);
    argv.push_back(envProgram);
    for (const auto& [name, value] : environment) argv.push_back(name + "=" + value);
    argv.insert(argv.end(), {"/bin/sh", "-c", kKeepOpenWrapper, "quoxel-terminal", fifo,
                             homeFolder(), script_.path()});
    argv.insert(argv.end(), std::make_move_iterator(arguments.begin()),
                std::make_move_iterator(arguments.end()));
    SpawnOptions options;
    options.newProcessGroup = true;
    Result<pid_t> started = spawnProcess(argv.front(), argv, options);
    if (!started.ok()) {
      unlink(fifo.c_str());
      return failed(started.status().message());
    }
    auto running = std::make_shared<RunningScript>(started.value(), argv.front());
    {
      std::lock_guard lock(mutex_);
      running_ = running;
    }
    workers_.start([finish, running, reports, fifo] {
      TaskOutcome outcome = running->waitInTerminal(reports->get());
      unlink(fifo.c_str());
      finish(std::move(outcome));
      running->reapTerminal();
    });
  }

  void terminate() override {
    std::shared_ptr<RunningScript> running;
    {
      std::lock_guard lock(mutex_);
      running = running_;
    }
    if (running) running->terminate();
  }

 private:
  const ScriptLocation script_;
  const std::string privateFolder_;
  WorkerThreads& workers_;
  std::mutex mutex_;
  std::shared_ptr<RunningScript> running_;
};

class LinuxUserUnixTasks final : public UserUnixTasks {
 public:
  explicit LinuxUserUnixTasks(FileSystem& files) : files_(files) {}

  Result<std::unique_ptr<UserUnixTask>> initWithURL(const Url& scriptURL) override {
    std::string name = scriptURL.lastPathComponent();
    if (!scriptURL.isFileURL()) return cannotOpen(name, "it is not a local file");
    std::vector<Url> folders =
        files_.URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser);
    if (folders.empty()) return cannotOpen(name, "there is no Application Scripts folder");
    ScriptLocation script{folders.front().path(), name};
    if (name.empty() || name == "." || name == ".." || scriptURL.path() != script.path()) {
      return cannotOpen(name, "it is not in the Application Scripts folder " + script.folder);
    }
    auto checked = openCheckedScript(script);
    if (const Refusal* refusal = std::get_if<Refusal>(&checked)) {
      return refusal->asOpenError(name);
    }
    return std::unique_ptr<UserUnixTask>(std::make_unique<LinuxUserUnixTask>(
        std::move(script), files_.temporaryDirectory().path(), workers_));
  }

  std::optional<std::string> scriptRefusal(const Url& scriptURL) const override {
    if (!scriptURL.isFileURL()) return "it is not a local file";
    ScriptLocation script{scriptURL.deletingLastPathComponent().path(),
                          scriptURL.lastPathComponent()};
    while (script.folder.size() > 1 && script.folder.ends_with('/')) script.folder.pop_back();
    // Permission bits that only keep it from running are the installation's affair.
    auto checked = openCheckedScript(script, /*executable=*/false);
    const Refusal* refusal = std::get_if<Refusal>(&checked);
    if (refusal == nullptr || refusal->missing) return std::nullopt;
    return refusal->naming(script.path());
  }

  // A worker ends after its completion, so this also waits for scripts still running.
  void waitForPendingCompletions() override { workers_.joinAll(); }

 private:
  FileSystem& files_;
  WorkerThreads workers_;
};

}  // namespace

std::unique_ptr<UserUnixTasks> makeLinuxUserUnixTasks(FileSystem& files) {
  return std::make_unique<LinuxUserUnixTasks>(files);
}

}  // namespace quoxel
