/*
 * Runs the user's own scripts as child processes and reports how they ended. initWithURL accepts a
 * URL when it names a file directly in the Application Scripts folder that passes checkScript, and
 * gives back a task holding that location. executeWithArguments checks the file again, spawns it
 * and leaves the waiting to a worker. The tasks share the WorkerThreads of the object that made
 * them, so results, failures included, arrive through those workers and waitForPendingCompletions
 * can join them.
 */
#include "platform/linux/linux_user_unix_tasks.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/linux/linux_file_manager.h"
#include "platform/linux/process_environment.h"
#include "platform/linux/process_spawn.h"
#include "platform/worker_threads.h"

namespace quoxel {

namespace {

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

// Whether `script` may run: see makeLinuxUserUnixTasks.
Status checkScript(const ScriptLocation& script) {
  int folder = open(script.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    if (errno == ENOENT) return cannotOpen(script.name, "there is no such file");
    // O_NOFOLLOW refuses a link as the last part of the path, reported as ELOOP or, with
    // O_DIRECTORY, as ENOTDIR; a plain file there gives ENOTDIR too.
    if (errno == ELOOP || errno == ENOTDIR) {
      return cannotOpen(script.name,
                        "the Application Scripts folder " + script.folder + " is not a folder");
    }
    return cannotOpen(script.name, "its folder cannot be read");
  }
  // Looking the name up through the open folder keeps both checks on the same folder even if its
  // path is swapped meanwhile. O_PATH needs no read permission on the file, and with O_NOFOLLOW it
  // opens a link itself, which lets S_ISLNK below recognise it.
  int file = openat(folder, script.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  // Kept because close may overwrite errno.
  int openError = errno;
  close(folder);
  if (file < 0) {
    return cannotOpen(script.name,
                      openError == ENOENT ? "there is no such file" : "it cannot be read");
  }
  struct stat info;
  int statResult = fstat(file, &info);
  close(file);
  if (statResult != 0) return cannotOpen(script.name, "it cannot be read");
  if (S_ISLNK(info.st_mode)) return cannotOpen(script.name, "it is a symbolic link");
  if (!S_ISREG(info.st_mode)) return cannotOpen(script.name, "it is not a regular file");
  if (info.st_uid != getuid()) return cannotOpen(script.name, "it belongs to another user");
  // The owner is the user by now, so the owner's bit decides: mode 0655 is refused although group
  // and others may execute.
  if ((info.st_mode & S_IXUSR) == 0) return cannotOpen(script.name, "it is not executable");
  return Status::Ok();
}

class LinuxUserUnixTask final : public UserUnixTask {
 public:
  LinuxUserUnixTask(ScriptLocation script, WorkerThreads& workers)
      : script_(std::move(script)), workers_(workers) {}

  void executeWithArguments(std::vector<std::string> arguments, TaskEnvironment environment,
                            TaskCompletion completion) override {
    // Copied into the workers below, so the result takes the same route even when the script
    // cannot start.
    auto finish = [completion = std::move(completion)](std::optional<std::string> error) {
      if (completion) completion(std::move(error));
    };
    // The file may have changed since the task was made.
    Status allowed = checkScript(script_);
    if (!allowed.ok()) {
      workers_.start([finish, error = allowed.message()] { finish(error); });
      return;
    }
    std::string path = script_.path();
    arguments.insert(arguments.begin(), path);
    SpawnOptions options;
    // Not wherever the host happens to stand: a relative name in the script means the same
    // thing from every file manager.
    options.workingDirectory = homeFolder();
    for (auto& [name, value] : environment) options.environment.push_back(name + "=" + value);
    Result<pid_t> started = spawnProcess(path, arguments, options);
    if (!started.ok()) {
      workers_.start([finish, error = started.status().message()] { finish(error); });
      return;
    }
    // waitForExit blocks until the script ends, so it runs on a worker and the caller returns at
    // once.
    workers_.start([finish, pid = started.value()] { finish(waitForExit(pid, "the script")); });
  }

 private:
  const ScriptLocation script_;
  WorkerThreads& workers_;
};

class LinuxUserUnixTasks final : public UserUnixTasks {
 public:
  explicit LinuxUserUnixTasks(FileManager& files) : files_(files) {}

  Result<std::unique_ptr<UserUnixTask>> initWithURL(const Url& scriptURL) override {
    std::string name = scriptURL.lastPathComponent();
    if (!scriptURL.isFileURL()) return cannotOpen(name, "it is not a local file");
    std::vector<Url> folders =
        files_.URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser);
    if (folders.empty()) return cannotOpen(name, "there is no Application Scripts folder");
    ScriptLocation script{folders.front().path(), name};
    // Comparing whole paths rules out subfolders: for /a/sub/x.sh the name is x.sh, and with the
    // folder /a the expected path /a/x.sh differs.
    if (name.empty() || name == "." || name == ".." || scriptURL.path() != script.path()) {
      return cannotOpen(name, "it is not in the Application Scripts folder " + script.folder);
    }
    Status allowed = checkScript(script);
    if (!allowed.ok()) return allowed;
    return std::unique_ptr<UserUnixTask>(
        std::make_unique<LinuxUserUnixTask>(std::move(script), workers_));
  }

  // A worker ends after its completion, so this also waits for scripts still running.
  void waitForPendingCompletions() override { workers_.joinAll(); }

 private:
  FileManager& files_;
  WorkerThreads workers_;
};

}  // namespace

std::unique_ptr<UserUnixTasks> makeLinuxUserUnixTasks(FileManager& files) {
  return std::make_unique<LinuxUserUnixTasks>(files);
}

}  // namespace quoxel
