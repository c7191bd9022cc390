#include "platform/linux/linux_user_unix_tasks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/argument_limit.h"
#include "platform/linux/linux_file_manager.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LinuxUserUnixTasksTest : public testing::Test {
 protected:
  LinuxUserUnixTasksTest()
      : files_(makeLinuxFileManager(
            "org.quoxel.test",
            FileManagerLocations{"", folder_.path(), folder_.path() + "/data", ""})),
        tasks_(makeLinuxUserUnixTasks(*files_)) {
    scripts_ = files_
                   ->URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                     SearchPathDomain::kUser, true)
                   .value()
                   .path();
  }

  std::string writeScript(const std::string& path, const std::string& text, fs::perms mode) {
    writeFile(path, text);
    fs::permissions(path, mode, fs::perm_options::replace);
    return path;
  }

  // Runs the script at `path` to its end; the completion's error.
  std::optional<std::string> run(const std::string& path, std::vector<std::string> arguments,
                                 TaskEnvironment environment = {}) {
    Result<std::unique_ptr<UserUnixTask>> task = tasks_->initWithURL(Url::fileURLWithPath(path));
    EXPECT_TRUE(task.ok()) << task.status().message();
    if (!task.ok()) return "no task";
    int calls = 0;
    std::optional<std::string> error;
    task.value()->executeWithArguments(std::move(arguments), std::move(environment),
                                       [&](std::optional<std::string> result) {
                                         ++calls;
                                         error = std::move(result);
                                       });
    task.value().reset();  // the task may go before the script ends
    tasks_->waitForPendingCompletions();
    EXPECT_EQ(calls, 1);
    return error;
  }

  DefaultsTestFolder folder_;
  std::unique_ptr<FileManager> files_;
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
  const int ours = open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(ours, 3);
  const std::vector<std::string> arguments = {"/bin/sh", "/tmp/a b/Greet.sh",
                                              "/x/it's \"quoted\" $HOME * \\ end", ""};
  std::vector<std::string> withLeakProbe = arguments;
  withLeakProbe.insert(withLeakProbe.begin(), std::to_string(ours));
  EXPECT_EQ(run(script, withLeakProbe), std::nullopt);
  close(ours);

  std::string expected = "[" + script + "]\n";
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
    fs::current_path(folder_.path());
    EXPECT_EQ(run(script, {}, {{"ADDED", "a\nb"}, {"REPLACED", "theirs"}}), std::nullopt);
    fs::current_path(before);
  }
  EXPECT_EQ(readText(out), "[" + home + "]\n[a\nb]\n[theirs]\n[kept]\n");

  // One argument or variable is limited on Linux, whatever the rest.
  const std::string tooLong(kMaxArgumentBytes, 'x');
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
    EXPECT_EQ(run(writeScript(scripts_ + "/case.sh", c.body, fs::perms::owner_all), {}), c.error);
  }
}

TEST_F(LinuxUserUnixTasksTest, RefusesWhatIsNotARunnableScriptOfTheFolder) {
  const std::string outside =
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
  EXPECT_NE(task.status().message().find("is not a folder"), std::string::npos)
      << task.status().message();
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
  task.value()->executeWithArguments({}, {}, [&](std::optional<std::string> e) { error = e; });
  tasks_->waitForPendingCompletions();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("symbolic link"), std::string::npos) << *error;
}

}  // namespace
}  // namespace quoxel
