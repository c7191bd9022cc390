/*
 * Starts child processes with posix_spawn and puts their end into words. spawnProcess turns the
 * options into an ordered list of file actions plus a set of attributes, builds null-terminated
 * argument and environment arrays, and returns the new process id. The caller then hands that id
 * to waitForExit, which blocks until the child ends and passes the wait status to describeExit. No
 * state is kept here between the calls, so the caller keeps the id and has to wait for the child.
 */
#include "platform/linux/process_spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string_view>

#include "platform/linux/process_io.h"

extern char** environ;

namespace quoxel {

namespace {

// Frees the spawn attributes and file actions however spawnProcess leaves.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  // A copy would destroy the same actions and attributes twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The name of an environment entry "NAME=VALUE".
std::string_view entryName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Our environment with `changes` ("NAME=VALUE") set on top.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  // The set holds views into the strings of `changes`, which outlive it. Comparing whole names
  // keeps PATHS when only PATH is changed.
  std::set<std::string_view> changed;
  for (const std::string& change : changes) changed.insert(entryName(change));
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!changed.contains(entryName(*entry))) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// The pointers borrow the characters of `texts`, so that vector must stay alive and unchanged
// while the result is used. The closing null is how posix_spawn finds the end; an empty `texts`
// gives just that null.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Result<pid_t> spawnProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const SpawnOptions& options) {
  SpawnSetup setup;
  // The child carries out file actions in the order they are added here. The dup2 calls must come
  // before the closefrom below, which would otherwise close their source descriptors first.
  if (options.standardInput >= 0) {
    posix_spawn_file_actions_adddup2(setup.actions(), options.standardInput, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(setup.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (options.standardOutput >= 0) {
    posix_spawn_file_actions_adddup2(setup.actions(), options.standardOutput, STDOUT_FILENO);
  }
  if (options.standardError >= 0) {
    posix_spawn_file_actions_adddup2(setup.actions(), options.standardError, STDERR_FILENO);
  }
  if (!options.workingDirectory.empty()) {
    // The folder changes before the exec, so a relative `program` path is looked up from
    // workingDirectory and not from our own folder.
    posix_spawn_file_actions_addchdir_np(setup.actions(), options.workingDirectory.c_str());
  }
  // Closing starts at 3, just after the standard streams, or at 4 when descriptor 3 is handed on.
  int firstClosed = STDERR_FILENO + 1;
  if (options.inheritedAs3 >= 0) {
    // dup2 onto itself clears close-on-exec, so the descriptor survives either way.
    posix_spawn_file_actions_adddup2(setup.actions(), options.inheritedAs3, 3);
    firstClosed = 4;
  }
  // Hosts such as file managers hold many descriptors; none of them is the program's business.
  posix_spawn_file_actions_addclosefrom_np(setup.actions(), firstClosed);
  // The child starts with default signal handling and an empty mask, whatever the host set.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.newSession) flags |= POSIX_SPAWN_SETSID;
  if (options.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 means the child's own process id becomes its group id, so the returned pid also
    // names the group.
    posix_spawnattr_setpgroup(setup.attributes(), 0);
  }
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(setup.attributes(), &none);
  posix_spawnattr_setsigdefault(setup.attributes(), &all);
  // The mask, the default signals and the group set above take effect only through their bits in
  // `flags`.
  posix_spawnattr_setflags(setup.attributes(), flags);

  std::vector<char*> argv = pointersTo(arguments);
  // `environment` is declared outside the condition because `envp` points into its strings until
  // posix_spawn returns. Without changes it stays empty and the child gets `environ` directly.
  std::vector<std::string> environment;
  if (!options.environment.empty()) environment = environmentWith(options.environment);
  std::vector<char*> envp = pointersTo(environment);

  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not report through errno, hence
  // errorText(error).
  int error = posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                          options.environment.empty() ? environ : envp.data());
  if (error != 0) return Status::Error("cannot run " + program + ": " + errorText(error));
  return pid;
}

std::optional<std::string> waitForExit(pid_t pid, const std::string& what) {
  int status = 0;
  pid_t ended;
  // A signal handled during the wait interrupts waitpid with EINTR although the child still runs,
  // so the wait starts again.
  do {
    ended = waitpid(pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) {
    // ECHILD: SIGCHLD is ignored and the kernel reaped the child once it ended.
    return std::nullopt;
  }
  return describeExit(status, what);
}

std::optional<std::string> describeExit(int status, const std::string& what) {
  // The exit code and the signal number may be read only after the matching test. An exit code of
  // 0 is the one status that gives nullopt; a child ended by a signal has no exit code and is
  // always described.
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return what + " exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return what + " was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return what + " ended in an unknown way";
}

}  // namespace quoxel
