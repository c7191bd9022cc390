// The extension side of the quoxel command (menu, toolbar, watch), run as real processes in a
// throwaway home, as the extension bundle of the build tree.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frontends/cli/tests/cli_process.h"
#include "model/tests/temp_folder.h"
#include "platform/tests/private_bus.h"

namespace quoxel {
namespace {

using nlohmann::json;

// `quoxel watch` running in the background, its standard output read line by line.
class WatchProcess {
 public:
  explicit WatchProcess(const std::vector<std::string>& environment) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    std::vector<std::string> variables = environment;
    variables.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = QUOXEL_CLI_PATH;
    std::string command = "watch";
    char* argv[] = {program.data(), command.data(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeEnds[1], 1);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    out_ = pipeEnds[0];
  }
  ~WatchProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // The next line of output, or nullopt after 20 seconds without one.
  std::optional<std::string> nextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
      if (std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      char chunk[4096];
      const ssize_t got = ::read(out_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Sends SIGTERM and returns the exit code (-1 when it did not exit normally).
  int stop() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool exited = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = 0;
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string buffer_;
};

class ExtensionCommandsTest : public ::testing::Test {
 protected:
  ExtensionCommandsTest() {
    std::filesystem::create_directories(folder_.path() / "run");
    std::filesystem::create_directories(folder_.path() / "Work");
    busAddress_ = "unix:path=" + home() + "/no-bus";
  }

  std::vector<std::string> environment() const {
    return {"HOME=" + home(),
            "XDG_CONFIG_HOME=" + home() + "/config",
            "XDG_DATA_HOME=" + home() + "/data",
            "LANGUAGE=en",
            "GSETTINGS_BACKEND=memory",
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress_};
  }
  ProcessResult quoxel(const std::vector<std::string>& args) {
    return runQuoxel(args, environment(), home());
  }
  // Runs a command that must succeed and returns its standard output.
  std::string ok(const std::vector<std::string>& args) {
    ProcessResult result = quoxel(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  std::string home() const { return folder_.path().string(); }
  std::string work() const { return home() + "/Work"; }

  TempFolder folder_;
  std::string busAddress_;
};

json item(const std::string& title, const char* command, const std::string& key, int tag,
          json image) {
  return json{{"title", title},       {"command", command ? json(command) : json(nullptr)},
              {"keyEquivalent", key}, {"description", nullptr},
              {"tag", tag},           {"image", std::move(image)},
              {"submenu", nullptr}};
}

TEST_F(ExtensionCommandsTest, MenuJsonInsideOutsideAndCollapsed) {
  ok({"folders", "add", work()});
  ok({"actions", "add-script", "Echo", "--shell", "/bin/sh", "--script", "echo \"$@\""});
  ok({"actions", "add-script", "Icon", "--shell", "/bin/sh", "--script", "true", "--icon",
      QUOXEL_SOURCE_DIR "/resources/images/AppIcon.svg"});

  const json echo = item("Echo", "openScript", "1", 0, {{"name", "TerminalIcon"}});
  const json icon = item("Icon", "openScript", "2", 1, {{"width", 16}, {"height", 16}});
  const json config = item("Quoxel", "presentConfig", "", 0, {{"name", "MenuIcon"}});
  const json top = {{"title", "Quoxel"}, {"showsStateColumn", false}};

  json inside = top;
  inside["items"] = json::array({echo, icon, config});
  EXPECT_EQ(json::parse(ok({"menu", "--select", "Work/a", "--select", work() + "/b", "--json"})),
            inside);

  json outside = top;
  outside["items"] = json::array(
      {item("Add Current Folder", "addFolder", "", 0, {{"name", "AddFolderIcon"}}), config});
  EXPECT_EQ(json::parse(ok({"menu", "--kind", "1", "--target", home(), "--json"})), outside);

  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});
  json submenu = {{"title", ""}, {"showsStateColumn", true}};
  json dots = config;
  dots["title"] = "...";
  submenu["items"] = json::array({echo, icon, dots});
  json parent = item("Quoxel", nullptr, "", 0, {{"name", "MenuIcon"}});
  parent["submenu"] = submenu;
  json collapsed = top;
  collapsed["items"] = json::array({parent});
  EXPECT_EQ(json::parse(ok({"menu", "--select", "Work/a", "--json"})), collapsed);
  // The toolbar's menu never collapses.
  EXPECT_EQ(json::parse(ok({"menu", "--kind", "3", "--select", "Work/a", "--json"})), inside);

  EXPECT_EQ(quoxel({"menu", "--kind", "4"}).exitCode, 2);
}

TEST_F(ExtensionCommandsTest, ToolbarJson) {
  EXPECT_EQ(json::parse(ok({"toolbar", "--json"})),
            json::parse(R"({"name":"Quoxel","toolTip":"Quoxel, a handy Finder button for third )"
                        R"(part apps.","image":{"name":"QuoxelIcon","template":true}})"));
}

TEST_F(ExtensionCommandsTest, WatchPrintsEachNewWatchedSetAndOutlivesABusRestart) {
  PrivateBus bus((folder_.path() / "run").string());
  ASSERT_TRUE(bus.started()) << "dbus-daemon did not start";
  busAddress_ = bus.address();
  ok({"folders", "add", work()});

  WatchProcess watch(environment());
  EXPECT_EQ(watch.nextLine(), json::array({work()}).dump());
  std::filesystem::create_directories(folder_.path() / "More");
  ok({"folders", "add", home() + "/More"});
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More", work()}).dump());

  // A change made while the bus is away is picked up once it is back, and later ones are heard.
  bus.stop();
  ProcessResult unannounced = quoxel({"folders", "disable", work()});
  EXPECT_EQ(unannounced.exitCode, 0) << unannounced.err;
  ASSERT_TRUE(bus.start());
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More"}).dump());
  ok({"folders", "enable", work()});
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More", work()}).dump());
  EXPECT_EQ(watch.stop(), 0);
}

// A bus that accepts connections and never answers holds up no command: menus do not wait for
// it, and a change is saved with a warning once the post gave up.
TEST_F(ExtensionCommandsTest, ASilentBusHoldsUpNoCommand) {
  SilentSocket silent(home() + "/run/silent");
  ASSERT_TRUE(silent.listening());
  busAddress_ = "unix:path=" + home() + "/run/silent";
  ProcessResult added = quoxel({"folders", "add", work()});
  EXPECT_EQ(added.exitCode, 0);
  EXPECT_NE(added.err.find("FolderDidUpdate could not be posted: cannot connect to the D-Bus "
                           "session bus: the D-Bus session bus did not answer within 1 s"),
            std::string::npos)
      << added.err;
  EXPECT_NE(ok({"folders", "list"}).find(work()), std::string::npos);

  // The extension gives the bus five seconds in the background; the menu is out long before.
  ProcessResult menu = quoxel({"--verbose", "menu", "--target", work()});
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_FALSE(menu.out.empty());
  EXPECT_EQ(menu.err.find("FolderDidUpdate"), std::string::npos) << menu.err;
}

}  // namespace
}  // namespace quoxel
