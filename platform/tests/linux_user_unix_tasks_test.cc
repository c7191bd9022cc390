#include "platform/linux/linux_user_unix_tasks.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "base/argument_limit.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_terminals.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// The primary group of some other user, which the test's user may give its folders (root may
// give any); nullopt when there is none such.
std::optional<gid_t> groupSharedWithAnotherUser() {
  std::optional<gid_t> shared;
  setpwent();
  while (struct passwd* user = getpwent()) {
    if (user->pw_uid == getuid() || user->pw_gid == getgid()) continue;
    const std::string probe = fs::temp_directory_path() / "quoxel-group-probe";
    fs::create_directory(probe);
    const bool given = chown(probe.c_str(), static_cast<uid_t>(-1), user->pw_gid) == 0;
    fs::remove(probe);
    if (given) {
      shared = user->pw_gid;
      break;
    }
  }
  endpwent();
  return shared;
}

// A file that cannot be opened gives an empty string, so a script that never wrote its output
// shows up as a failed comparison.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The /proc stat line of process `pid`, empty once it is gone. Read with read(2): a process
// that ends between the open and the read fails the read with ESRCH, which a stream throws at.
std::string processStat(pid_t pid) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char line[1024];
  const ssize_t got = read(fd, line, sizeof line);
  close(fd);
  return got > 0 ? std::string(line, static_cast<size_t>(got)) : "";
}

// Whether process `pid` is gone (or a zombie of init's) within two seconds.
bool endsSoon(pid_t pid) {
  for (int wait = 0; wait < 200; ++wait) {
    std::string state = processStat(pid);
    if (state.empty() || state.find(") Z") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class LinuxUserUnixTasksTest : public testing::Test {
 protected:
  LinuxUserUnixTasksTest()
      : files_(makeLinuxFileSystem(
            "org.quoxel.test",
            FileSystemLocations{"", folder_.path(), folder_.path() + "/data", ""})),
        tasks_(makeLinuxUserUnixTasks(*files_)) {
    scripts_ = files_
                   ->URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                     SearchPathDomain::kUser, true)
                   .value()
                   .path();
  }

  std::string writeScript(const std::string& path, const std::string& text, fs::perms mode) {
    writeFile(path, text);
    // Replacing the mode sets exactly these bits, whatever the umask left on the new file. That
    // matters for the case without the execute bit.
    fs::permissions(path, mode, fs::perm_options::replace);
    return path;
  }

  // Runs the script at `path` to its end; the completion's outcome.
  TaskOutcome runToEnd(const std::string& path, std::vector<std::string> arguments,
                       TaskEnvironment environment = {}, TaskOptions options = {}) {
    Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(path));
    EXPECT_TRUE(task.ok()) << task.status().message();
    if (!task.ok()) return TaskOutcome{"no task"};
    int calls = 0;
    TaskOutcome outcome;
    task.value()->executeWithArguments(
        std::move(arguments), std::move(environment),
        [&](TaskOutcome result) {
          ++calls;
          outcome = std::move(result);
        },
        {}, std::move(options));
    task.value().reset();  // the task may go before the script ends
    tasks_->waitForPendingCompletions();
    EXPECT_EQ(calls, 1);
    return outcome;
  }
  // The completion's error.
  std::optional<std::string> run(const std::string& path, std::vector<std::string> arguments,
                                 TaskEnvironment environment = {}) {
    return runToEnd(path, std::move(arguments), std::move(environment)).errorDescription;
  }

  DefaultsTestFolder folder_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<UserUnixTasks> tasks_;
  std::string scripts_;
};

TEST_F(LinuxUserUnixTasksTest, RunsTheScriptWithItsArgumentsExactly) {
  const std::string out = folder_.path() + "/out";
  // Also reports whether standard input is empty and whether a descriptor of ours leaked.
  const std::string script = writeScript(scripts_ + "/runner.sh",
                                         "#!/bin/sh\n"
                                         "leak=$1; shift\n"
                                         "printf '[%s]\\n' \"$0\" \"$@\" > '" +
                                             out +
                                             "'\n"
                                             "[ -e /proc/$$/fd/$leak ] && echo leaked >> '" +
                                             out +
                                             "'\n"
                                             "cat >> '" +
                                             out + "'\n",
                                         fs::perms::owner_all);
  // Inheritable on purpose, above 3, which the script holds itself, and clear of 10 and up,
  // where dash keeps its own descriptor of the script it reads.
  const int opened = open("/dev/null", O_RDONLY);
  const int ours = fcntl(opened, F_DUPFD, 100);
  close(opened);
  ASSERT_GE(ours, 100);
  const std::vector<std::string> arguments = {"/bin/sh", "/tmp/a b/Greet.sh",
                                              "/x/it's \"quoted\" $HOME * \\ end", ""};
  std::vector<std::string> withLeakProbe = arguments;
  withLeakProbe.insert(withLeakProbe.begin(), std::to_string(ours));
  EXPECT_EQ(run(script, withLeakProbe), std::nullopt);
  close(ours);

  // What runs is the descriptor that was checked, not whatever the name leads to by then.
  std::string expected = "[/proc/self/fd/3]\n";
  for (const std::string& argument : arguments) expected += "[" + argument + "]\n";
  EXPECT_EQ(readText(out), expected);
}

TEST_F(LinuxUserUnixTasksTest, RunsInTheHomeFolderWithTheTaskVariablesOnTop) {
  const std::string out = folder_.path() + "/out";
  const std::string home = folder_.path() + "/home";
  fs::create_directory(home);
  const std::string script = writeScript(
      scripts_ + "/runner.sh",
      "#!/bin/sh\nprintf '[%s]\\n' \"$(pwd)\" \"$ADDED\" \"$REPLACED\" \"$KEPT\" > '" + out + "'\n",
      fs::perms::owner_all);
  {
    ScopedEnvironment ownHome("HOME", home);
    ScopedEnvironment replaced("REPLACED", "ours");
    ScopedEnvironment kept("KEPT", "kept");
    // The script must not start wherever the host process stands.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back below for later tests. It
    // is set to something other than HOME so that an inherited folder would be noticed.
    fs::current_path(folder_.path());
    // ADDED is new and holds a newline, REPLACED overrides the host's value, and KEPT comes
    // through from the host untouched.
    EXPECT_EQ(run(script, {}, {{"ADDED", "a\nb"}, {"REPLACED", "theirs"}}), std::nullopt);
    fs::current_path(before);
  }
  EXPECT_EQ(readText(out), "[" + home + "]\n[a\nb]\n[theirs]\n[kept]\n");

  // One argument or variable is limited on Linux, whatever the rest.
  const std::string tooLong(kMaxArgumentBytes, 'x');
  // The task is still made, since the script itself is fine. The refusal comes through the
  // completion.
  std::optional<std::string> refused = run(script, {tooLong});
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("Argument list too long"), std::string::npos) << *refused;
  refused = run(script, {}, {{"LONG", tooLong}});
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("Argument list too long"), std::string::npos) << *refused;
}

TEST_F(LinuxUserUnixTasksTest, ReportsHowAScriptEnded) {
  const struct {
    std::string body;
    std::optional<std::string> error;
  } cases[] = {
      {"#!/bin/sh\nexit 0\n", std::nullopt},
      {"#!/bin/sh\nexit 3\n", "the script exited with status 3"},
      {"#!/bin/sh\nkill -KILL $$\n", "the script was killed by signal 9 (Killed)"},
      // Without "#!" exec fails: that must not read as success.
      {"exit 0\n", "cannot run " + scripts_ + "/case.sh: Exec format error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case overwrites the same file, so the messages can contain a fixed path. In the third
    // case the shell kills itself, which must be told apart from an exit status.
    EXPECT_EQ(run(writeScript(scripts_ + "/case.sh", c.body, fs::perms::owner_all), {}), c.error);
  }
}

TEST_F(LinuxUserUnixTasksTest, RefusesWhatIsNotARunnableScriptOfTheFolder) {
  std::string outside =
      writeScript(folder_.path() + "/outside.sh", "#!/bin/sh\n", fs::perms::owner_all);
  const struct {
    std::string name;
    std::function<std::string()> make;  // returns the path to ask for
    std::string reason;
  } cases[] = {
      {"missing", [&] { return scripts_ + "/runner.sh"; }, "there is no such file"},
      {"outside the folder", [&] { return outside; }, "not in the Application Scripts folder"},
      {"in a folder inside it",
       [&] { return writeScript(scripts_ + "/sub/x.sh", "#!/bin/sh\n", fs::perms::owner_all); },
       "not in the Application Scripts folder"},
      {"through \"..\"", [&] { return scripts_ + "/../outside.sh"; },
       "not in the Application Scripts folder"},
      {"a symlink to a script",
       [&] {
         fs::create_symlink(outside, scripts_ + "/link.sh");
         return scripts_ + "/link.sh";
       },
       "symbolic link"},
      {"not executable",
       [&] {
         return writeScript(scripts_ + "/plain.sh", "#!/bin/sh\n",
                            fs::perms::owner_read | fs::perms::owner_write);
       },
       "not executable"},
      {"a folder",
       [&] {
         fs::create_directory(scripts_ + "/dir.sh");
         return scripts_ + "/dir.sh";
       },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(path));
    ASSERT_FALSE(task.ok());
    EXPECT_NE(task.status().message().find(c.reason), std::string::npos) << task.status().message();
  }
  Result<std::unique_ptr<UserUnixTask>> remote =
      tasks_->initWithURL(*Url::parse("https://example.com/runner.sh"));
  EXPECT_FALSE(remote.ok());
}

TEST_F(LinuxUserUnixTasksTest, RefusesAScriptsFolderThatIsASymlink) {
  const std::string real = folder_.path() + "/real";
  writeScript(real + "/runner.sh", "#!/bin/sh\n", fs::perms::owner_all);
  fs::remove_all(scripts_);
  fs::create_directory_symlink(real, scripts_);
  Result<std::unique_ptr<UserUnixTask>> task =
      tasks_->initWithURL(Url::fileURLWithPath(scripts_ + "/runner.sh"));
  ASSERT_FALSE(task.ok());
  EXPECT_NE(task.status().message().find("is a symbolic link or not a folder"), std::string::npos)
      << task.status().message();
}

// Another user who may change a folder on the way could swap runner.sh between the check and
// the start; a linked Application Scripts folder runs another folder's runner.sh.
TEST_F(LinuxUserUnixTasksTest, RefusesAScriptOthersCouldSwap) {
  const std::string script =
      writeScript(scripts_ + "/runner.sh", "#!/bin/sh\n", fs::perms::owner_all);
  const std::string applicationScripts = fs::path(scripts_).parent_path().string();
  const std::string data = folder_.path() + "/data";
  const struct {
    std::string name;
    std::string folder;
    fs::perms mode;
    std::string reason;
  } cases[] = {
      {"scripts folder writable by others", scripts_, fs::perms::all,
       "the folder " + scripts_ + " can be changed by other users"},
      {"sticky does not help the scripts folder", scripts_, fs::perms::all | fs::perms::sticky_bit,
       "can be changed by other users"},
      {"Application Scripts folder writable by others", applicationScripts, fs::perms::all,
       "the folder " + applicationScripts + " can be changed by other users"},
      {"a folder further up, not sticky", data, fs::perms::all,
       "the folder " + data + " can be changed by other users"},
      {"runner.sh writable by others", script, fs::perms::all, "can be changed by other users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::perms before = fs::status(c.folder).permissions();
    fs::permissions(c.folder, c.mode, fs::perm_options::replace);
    Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(script));
    std::optional<std::string> refusal = tasks_->scriptRefusal(Url::fileURLWithPath(script));
    fs::permissions(c.folder, before, fs::perm_options::replace);
    ASSERT_FALSE(task.ok());
    EXPECT_NE(task.status().message().find(c.reason), std::string::npos) << task.status().message();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find(c.reason), std::string::npos) << *refusal;
  }
  // Group write is others' write unless the group is the user's own private group.
  const std::optional<gid_t> shared = groupSharedWithAnotherUser();
  ASSERT_TRUE(shared.has_value()) << "no group of another user to give the scripts folder";
  fs::permissions(scripts_, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
  ASSERT_EQ(chown(scripts_.c_str(), static_cast<uid_t>(-1), *shared), 0);
  std::optional<std::string> byGroup = tasks_->scriptRefusal(Url::fileURLWithPath(script));
  ASSERT_TRUE(byGroup.has_value());
  EXPECT_NE(byGroup->find("can be changed by other users"), std::string::npos) << *byGroup;
  ASSERT_EQ(chown(scripts_.c_str(), static_cast<uid_t>(-1), getgid()), 0);
  struct group* own = getgrgid(getgid());
  if (own != nullptr && own->gr_mem[0] == nullptr) {
    EXPECT_EQ(tasks_->scriptRefusal(Url::fileURLWithPath(script)), std::nullopt)
        << "a folder writable by the user's private group alone";
  }
  fs::permissions(scripts_, fs::perms::owner_all, fs::perm_options::replace);

  // A sticky folder above the scripts (as /tmp) keeps what is ours in it ours.
  const fs::perms before = fs::status(data).permissions();
  fs::permissions(data, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
  EXPECT_EQ(tasks_->scriptRefusal(Url::fileURLWithPath(script)), std::nullopt);
  fs::permissions(data, before, fs::perm_options::replace);

  // The Application Scripts folder a link to another: refused by the check as by the task.
  const std::string other = folder_.path() + "/other";
  fs::create_directories(other + "/" + fs::path(scripts_).filename().string());
  writeScript(other + "/" + fs::path(scripts_).filename().string() + "/runner.sh", "#!/bin/sh\n",
              fs::perms::owner_all);
  fs::rename(applicationScripts, applicationScripts + ".real");
  fs::create_directory_symlink(other, applicationScripts);
  EXPECT_FALSE(tasks_->initWithURL(Url::fileURLWithPath(script)).ok());
  std::optional<std::string> linked = tasks_->scriptRefusal(Url::fileURLWithPath(script));
  ASSERT_TRUE(linked.has_value());
  EXPECT_NE(linked->find("symbolic link"), std::string::npos) << *linked;
  // Nothing there is no refusal: it is simply missing.
  EXPECT_EQ(tasks_->scriptRefusal(Url::fileURLWithPath(folder_.path() + "/none/runner.sh")),
            std::nullopt);
}

TEST_F(LinuxUserUnixTasksTest, KeepsTheLastOfStandardErrorForTheOutcome) {
  const struct {
    std::string name;
    std::string body;
    std::optional<std::string> error;
    std::string standardError;
  } cases[] = {
      {"a syntax error", "#!/bin/sh\nif then\n", "the script exited with status 2", "Syntax error"},
      {"exit 1 after a message", "#!/bin/sh\necho 'no luck' >&2\nexit 1\n",
       "the script exited with status 1", "no luck\n"},
      // Named by its path, not by the descriptor it runs from.
      {"a missing program", "#!/bin/sh\n/nonexistent/tool\n", "the script exited with status 127",
       scripts_ + "/case.sh: 2: /nonexistent/tool: not found"},
      // A child left running with standard error open does not hold the outcome up.
      {"a background child",
       "#!/bin/sh\necho bye >&2\nsleep 60 &\necho $! > '" + folder_.path() + "/child'\n",
       std::nullopt, "bye\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TaskOutcome outcome =
        runToEnd(writeScript(scripts_ + "/case.sh", c.body, fs::perms::owner_all), {});
    EXPECT_EQ(outcome.errorDescription, c.error);
    EXPECT_NE(outcome.standardError.find(c.standardError), std::string::npos)
        << outcome.standardError;
  }
  // A flood keeps only its last 8 KiB.
  TaskOutcome flood = runToEnd(
      writeScript(scripts_ + "/flood.sh",
                  "#!/bin/sh\ni=0\nwhile [ $i -lt 3000 ]; do echo \"line $i\" >&2; i=$((i+1)); "
                  "done\necho last >&2\n",
                  fs::perms::owner_all),
      {});
  EXPECT_EQ(flood.standardError.size(), kStandardErrorTailBytes);
  EXPECT_TRUE(flood.standardError.ends_with("line 2999\nlast\n"));
  kill(std::stoi(readText(folder_.path() + "/child")), SIGTERM);
}

// A long script is said to be running, and terminating it ends its whole process group.
TEST_F(LinuxUserUnixTasksTest, TellsALongScriptAndStopsItsProcessGroup) {
  const std::string pids = folder_.path() + "/pids";
  const std::string script =
      writeScript(scripts_ + "/long.sh", "#!/bin/sh\nsleep 60 &\necho $! > '" + pids + "'\nwait\n",
                  fs::perms::owner_all);
  Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(script));
  ASSERT_TRUE(task.ok());
  std::shared_ptr<UserUnixTask> running = std::move(task).value();
  std::atomic<int> stillRunning = 0;
  std::optional<std::string> error;
  running->executeWithArguments(
      {}, {}, [&](const TaskOutcome& outcome) { error = outcome.errorDescription; },
      TaskProgress{std::chrono::milliseconds(200), [&] {
                     ++stillRunning;
                     running->terminate();
                   }});
  tasks_->waitForPendingCompletions();
  EXPECT_EQ(stillRunning, 1);
  EXPECT_EQ(error, "the script was killed by signal 15 (Terminated)");
  // The sleep was in the group: it is gone soon after.
  EXPECT_TRUE(endsSoon(std::stoi(readText(pids))));
  // A quick script is never said to be running; ending it after its end does nothing.
  TaskOutcome quick;
  int told = 0;
  running = std::move(tasks_
                          ->initWithURL(Url::fileURLWithPath(writeScript(
                              scripts_ + "/quick.sh", "#!/bin/sh\n", fs::perms::owner_all)))
                          .value());
  running->executeWithArguments(
      {}, {}, [&](TaskOutcome outcome) { quick = std::move(outcome); },
      TaskProgress{std::chrono::seconds(5), [&] { ++told; }});
  tasks_->waitForPendingCompletions();
  running->terminate();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(quick.errorDescription, std::nullopt);

  // A script that ignores SIGTERM is ended all the same.
  running = std::move(tasks_
                          ->initWithURL(Url::fileURLWithPath(writeScript(
                              scripts_ + "/stubborn.sh", "#!/bin/sh\ntrap '' TERM\nsleep 60\n",
                              fs::perms::owner_all)))
                          .value());
  TaskOutcome stubborn;
  running->executeWithArguments(
      {}, {}, [&](TaskOutcome outcome) { stubborn = std::move(outcome); },
      TaskProgress{std::chrono::milliseconds(100), [&] { running->terminate(); }});
  tasks_->waitForPendingCompletions();
  EXPECT_EQ(stubborn.errorDescription, "the script was killed by signal 9 (Killed)");

  // The shape runner.sh gives a run: a leader shell that ends at SIGTERM, its child ignoring it.
  // The child is ended too, though the leader's end comes first.
  const std::string childPids = folder_.path() + "/child-pids";
  running = std::move(tasks_
                          ->initWithURL(Url::fileURLWithPath(writeScript(
                              scripts_ + "/leader.sh",
                              "#!/bin/sh\nsh -c 'trap \"\" TERM; sleep 60 & echo $$ $! > \"" +
                                  childPids + "\"; wait'\n",
                              fs::perms::owner_all)))
                          .value());
  running->executeWithArguments(
      {}, {}, [](const TaskOutcome&) {},
      TaskProgress{std::chrono::milliseconds(300), [&] { running->terminate(); }});
  tasks_->waitForPendingCompletions();
  std::istringstream children(readText(childPids));
  pid_t shell = 0, sleeper = 0;
  children >> shell >> sleeper;
  ASSERT_GT(sleeper, 0);
  for (pid_t pid : {shell, sleeper}) {
    EXPECT_TRUE(endsSoon(pid)) << "process " << pid << " still runs";
    kill(pid, SIGKILL);
  }
}

TEST_F(LinuxUserUnixTasksTest, ChecksTheScriptAgainWhenItStarts) {
  const std::string marker = folder_.path() + "/ran";
  const std::string script = writeScript(
      scripts_ + "/runner.sh", "#!/bin/sh\ntouch '" + marker + "'\n", fs::perms::owner_all);
  Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(script));
  ASSERT_TRUE(task.ok());
  fs::remove(script);
  fs::create_symlink("/bin/true", script);
  std::optional<std::string> error;
  task.value()->executeWithArguments(
      {}, {}, [&](const TaskOutcome& outcome) { error = outcome.errorDescription; });
  tasks_->waitForPendingCompletions();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("symbolic link"), std::string::npos) << *error;
}

}  // namespace
}  // namespace quoxel

namespace quoxel {
namespace {

// A terminal that records how it was started (its arguments, one per line) and what it was
// given to run wrote (its screen), and runs that with standard input empty, as if Enter was
// pressed at once. It takes the command after "-e" as x-terminal-emulator does, or as it is.
std::string writeRecordingTerminal(const std::string& path, const std::string& record,
                                   const std::string& ending = "") {
  writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record +
                      ".argv'\n[ \"$1\" = -e ] && shift\n\"$@\" > '" + record +
                      ".screen' 2>&1 < /dev/null\n" + ending);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  return path;
}

// The terminal as the user finds it: the recording terminal, first in PATH, runs the script
// through the wrapper that keeps its window open, and the outcome waits for the script's end.
TEST_F(LinuxUserUnixTasksTest, RunsTheScriptInTheTerminalFoundFirstInPath) {
  const std::string bin = folder_.path() + "/bin";
  const std::string record = folder_.path() + "/terminal";
  writeRecordingTerminal(bin + "/xdg-terminal-exec", record);
  const char* path = getenv("PATH");
  ScopedEnvironment searched("PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  Result<std::vector<std::string>> terminal = makeLinuxTerminals()->terminalCommand();
  ASSERT_TRUE(terminal.ok()) << terminal.status().message();
  EXPECT_EQ(terminal.value(), std::vector<std::string>{bin + "/xdg-terminal-exec"});

  const std::string out = folder_.path() + "/out";
  const std::string script =
      writeScript(scripts_ + "/runner.sh",
                  "#!/bin/sh\nprintf '[%s]\\n' \"$@\" \"$ADDED\" \"$(pwd)\" > '" + out +
                      "'\necho said on the screen\nexit 3\n",
                  fs::perms::owner_all);
  const std::string home = folder_.path() + "/home";
  fs::create_directory(home);
  ScopedEnvironment ownHome("HOME", home);
  TaskOptions options;
  options.terminal = terminal.value();
  TaskOutcome outcome = runToEnd(script, {"/bin/sh", "a b", "c"}, {{"ADDED", "x y"}}, options);
  EXPECT_EQ(outcome.errorDescription, "the script exited with status 3");
  EXPECT_EQ(readText(out), "[/bin/sh]\n[a b]\n[c]\n[x y]\n[" + home + "]\n");
  const std::string screen = readText(record + ".screen");
  EXPECT_NE(screen.find("said on the screen\n\nExit status: 3\nPress Enter to close"),
            std::string::npos)
      << screen;
  const std::string argv = readText(record + ".argv");
  EXPECT_TRUE(argv.starts_with(bin + "/xdg-terminal-exec\n")) << argv;
  EXPECT_NE(argv.find("\nADDED=x y\n"), std::string::npos) << argv;
  // The report's FIFO is gone with the run.
  for (const auto& entry : fs::directory_iterator(files_->temporaryDirectory().path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("terminal-")) << entry.path();
  }

  // A terminal that cannot start the script says so; a script that succeeds is a success.
  writeRecordingTerminal(bin + "/xdg-terminal-exec", record, "exit 0\n");
  writeScript(script, "#!/bin/sh\nexit 0\n", fs::perms::owner_all);
  options.terminal = terminal.value();
  EXPECT_EQ(runToEnd(script, {}, {}, options).errorDescription, std::nullopt);
  writeFile(bin + "/xdg-terminal-exec", "#!/bin/sh\nexit 4\n");
  EXPECT_EQ(runToEnd(script, {}, {}, options).errorDescription,
            "the terminal exited with status 4");
  options.terminal = {bin + "/missing-terminal"};
  std::optional<std::string> missing = runToEnd(script, {}, {}, options).errorDescription;
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("No such file or directory"), std::string::npos) << *missing;
}

// Standard output and error together, in the order written, capped with a note that more came.
TEST_F(LinuxUserUnixTasksTest, CapturesTheOutputForTheOutcome) {
  TaskOptions captures;
  captures.capturesOutput = true;
  const std::string script =
      writeScript(scripts_ + "/runner.sh",
                  "#!/bin/sh\necho out\necho err >&2\necho again\nexit 2\n", fs::perms::owner_all);
  TaskOutcome outcome = runToEnd(script, {}, {}, captures);
  EXPECT_EQ(outcome.errorDescription, "the script exited with status 2");
  EXPECT_EQ(outcome.output, "out\nerr\nagain\n");
  EXPECT_FALSE(outcome.outputCut);
  EXPECT_EQ(outcome.standardError, "");

  // A flood is read to its end, so the script is not held up, but only its start is kept.
  writeScript(script, "#!/bin/sh\nhead -c 5000000 /dev/zero | tr '\\0' y\necho end >&2\n",
              fs::perms::owner_all);
  outcome = runToEnd(script, {}, {}, captures);
  EXPECT_EQ(outcome.errorDescription, std::nullopt);
  EXPECT_EQ(outcome.output, std::string(kCapturedOutputBytes, 'y'));
  EXPECT_TRUE(outcome.outputCut);
}

}  // namespace
}  // namespace quoxel
