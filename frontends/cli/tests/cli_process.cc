/*
 * Runs the program at QUOXEL_CLI_PATH in child processes and returns their exit codes and output.
 * Starting forks a child that writes into two files of its own temporary folder; finishing waits
 * for that child and then reads the files. A single run does both back to back, while a batch
 * starts all its children before it waits for the first, so that they can overlap. Since output
 * goes to files and not pipes, a child with much to say cannot block on a full pipe while the
 * parent waits for another.
 */
#include "frontends/cli/tests/cli_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "base/tests/temp_folder.h"

namespace quoxel {
namespace {

// A started quoxel process and the files that collect its output.
struct Started {
  pid_t child = -1;
  // Owned through a pointer so that a Started can be moved into a vector while the folder object
  // stays where it is.
  std::unique_ptr<TempFolder> outputs = std::make_unique<TempFolder>();
  std::string outPath() const { return (outputs->path() / "out").string(); }
  std::string errPath() const { return (outputs->path() / "err").string(); }
};

Started start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
              const std::string& workingDirectory) {
  Started started;
  // Everything that allocates memory is done before the fork: in a process with several threads,
  // the child could hang on a heap lock that another thread held at that moment.
  const std::string outPath = started.outPath();
  const std::string errPath = started.errPath();

  std::vector<std::string> words = {QUOXEL_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  auto setsPath = [](const std::string& variable) { return variable.starts_with("PATH="); };
  if (std::none_of(variables.begin(), variables.end(), setsPath)) {
    variables.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  }
  std::vector<char*> envp;
  // These pointers refer into the strings of `variables`, so PATH has to be appended before; a
  // later push_back could move the strings and leave envp dangling.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  started.child = ::fork();
  if (started.child == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = ::open("/dev/null", O_RDONLY);
    // _exit, unlike exit, neither runs the test process's exit handlers nor flushes its copied
    // stdio buffers a second time.
    if (out < 0 || err < 0 || in < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return started;
}

ProcessResult finish(const Started& started) {
  ProcessResult result;
  int status = 0;
  // After a failed fork `child` is -1, which waitpid would take as "any child" and so reap another
  // run. In that case, or when a signal ended the child, exitCode stays -1.
  if (started.child > 0 && ::waitpid(started.child, &status, 0) == started.child &&
      WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = readFile(started.outPath());
  result.err = readFile(started.errPath());
  return result;
}

}  // namespace

ProcessResult runQuoxel(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const std::string& workingDirectory) {
  return finish(start(args, environment, workingDirectory));
}

std::vector<ProcessResult> runQuoxelAtOnce(const std::vector<std::vector<std::string>>& argsEach,
                                           const std::vector<std::string>& environment,
                                           const std::string& workingDirectory) {
  std::vector<Started> started;
  for (const std::vector<std::string>& args : argsEach) {
    started.push_back(start(args, environment, workingDirectory));
  }
  std::vector<ProcessResult> results;
  // A later child that ends first keeps its exit status until its turn comes.
  for (const Started& each : started) results.push_back(finish(each));
  return results;
}

std::optional<std::string> awaitFile(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(path)) return readFile(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace quoxel
