#include "platform/linux/dbus_notification_center.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

constexpr char kNoBus[] = "no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)";

class DbusNotificationCenterTest : public ::testing::Test {
 protected:
  DefaultsTestFolder folder_;
  PrivateBus bus_{folder_.path()};
  std::unique_ptr<DistributedNotificationCenter> center_ = makeDbusNotificationCenter();
};

// What other programs send: the name first, sometimes followed by an object and user info.
TEST_F(DbusNotificationCenterTest, PostsFromOtherProcessesAreSeenWhateverFollowsTheName) {
  ASSERT_TRUE(bus_.started());
  CallCounter folders, barrier;
  auto subscribed = center_->subscribe("FolderDidUpdate", [&] { folders.hit(); });
  ASSERT_TRUE(subscribed.ok()) << subscribed.status().message();
  auto barrierSubscribed = center_->subscribe("FolderDidUpdate", [&] { barrier.hit(); });
  ASSERT_TRUE(barrierSubscribed.ok());

  const std::string send =
      "dbus-send --session --type=signal /org/quoxel/DistributedNotificationCenter "
      "org.quoxel.DistributedNotificationCenter.Posted ";
  const char* arguments[] = {
      "string:FolderDidUpdate",
      "string:FolderDidUpdate string:someObject",
      "string:FolderDidUpdate string:someObject dict:string:string:key,value",
      "string:ActionDidUpdate",
      "int32:7",
      "string:folderdidupdate",
  };
  for (const char* argument : arguments) {
    ASSERT_TRUE(runCommand(send + argument)) << argument;
  }
  // A post on another path or interface is not ours.
  ASSERT_TRUE(
      runCommand("dbus-send --session --type=signal /elsewhere "
                 "org.quoxel.DistributedNotificationCenter.Posted string:FolderDidUpdate"));
  ASSERT_TRUE(runCommand(send + "string:FolderDidUpdate"));

  ASSERT_TRUE(barrier.waitFor(4));
  ASSERT_TRUE(folders.waitFor(4));
  // The barrier saw the last post, so whatever else reached the first subscription came before.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(folders.count(), 4);
}

// Polls a shell condition for a while; true once it holds.
bool eventually(const std::string& condition) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (runCommand(condition)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST_F(DbusNotificationCenterTest, PostsReachOtherProcesses) {
  ASSERT_TRUE(bus_.started());
  const std::string log = folder_.path() + "/monitor.log";
  const std::string pidFile = folder_.path() + "/monitor.pid";
  ASSERT_TRUE(runCommand("dbus-monitor --session > " + log + " 2>&1 & echo $! > " + pidFile));
  // The monitor prints the bus's greeting once it is listening.
  ASSERT_TRUE(eventually("grep -q NameAcquired " + log));
  ASSERT_TRUE(center_->post("FolderDidUpdate").ok());
  const bool seen =
      eventually("grep -A1 'member=Posted' " + log + " | grep -q 'string \"FolderDidUpdate\"'");
  runCommand("kill $(cat " + pidFile + ")");
  EXPECT_TRUE(seen);
}

TEST(DbusNotificationCenterFailureTest, WithoutABusAddressBothFailClearlyWithoutStartingOne) {
  ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  ScopedEnvironment display("DISPLAY", ":0");  // would let GLib autolaunch a bus
  auto center = makeDbusNotificationCenter();
  EXPECT_EQ(center->post("FolderDidUpdate").message(), kNoBus);
  auto subscribed = center->subscribe("FolderDidUpdate", [] {});
  ASSERT_FALSE(subscribed.ok());
  EXPECT_EQ(subscribed.status().message(), kNoBus);
}

TEST(DbusNotificationCenterFailureTest, ABusThatIsGoneOrSilentFailsInsteadOfHanging) {
  DefaultsTestFolder folder;
  // A socket that accepts connections into its backlog but never answers.
  const std::string silentPath = folder.path() + "/silent";
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, silentPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 8), 0);

  for (const std::string& path : {folder.path() + "/missing", silentPath}) {
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
    auto center = makeDbusNotificationCenter();
    const Status posted = center->post("FolderDidUpdate");
    EXPECT_FALSE(posted.ok()) << path;
    EXPECT_NE(posted.message().find("D-Bus session bus"), std::string::npos) << posted.message();
    EXPECT_FALSE(center->subscribe("FolderDidUpdate", [] {}).ok()) << path;
  }
  ::close(silent);
}

TEST_F(DbusNotificationCenterTest, NamesThatAreNotTextAreRefused) {
  ASSERT_TRUE(bus_.started());
  EXPECT_FALSE(center_->post(std::string_view("a\0b", 3)).ok());
  EXPECT_FALSE(center_->post("\xff\xfe").ok());
  EXPECT_FALSE(center_->subscribe("\xff", [] {}).ok());
}

}  // namespace
}  // namespace quoxel
