#include "platform/linux/dbus_notification_center.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

constexpr char kNoBus[] = "no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
constexpr std::chrono::seconds kPatience{20};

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
  auto subscribed = center_->subscribe("FolderDidUpdate", [&] { folders.hit(); }, {});
  ASSERT_TRUE(subscribed.ok()) << subscribed.status().message();
  auto barrierSubscribed = center_->subscribe("FolderDidUpdate", [&] { barrier.hit(); }, {});
  ASSERT_TRUE(barrierSubscribed.ok());
  ASSERT_TRUE(subscribed.value()->waitUntilListening(kPatience));
  ASSERT_TRUE(barrierSubscribed.value()->waitUntilListening(kPatience));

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
  auto subscribed = center->subscribe("FolderDidUpdate", [] {}, {});
  ASSERT_FALSE(subscribed.ok());
  EXPECT_EQ(subscribed.status().message(), kNoBus);
}

// Seconds since `start`.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(DbusNotificationCenterFailureTest, APostToABusThatIsGoneOrSilentFailsWithinASecond) {
  DefaultsTestFolder folder;
  SilentSocket silent(folder.path() + "/silent");
  ASSERT_TRUE(silent.listening());
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{folder.path() + "/missing", "No such file or directory"},
               {folder.path() + "/silent", "the D-Bus session bus did not answer within 1 s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + c.path);
    auto center = makeDbusNotificationCenter();
    const auto start = std::chrono::steady_clock::now();
    const Status posted = center->post("FolderDidUpdate");
    // Bounds a hang, not a speed: the deadline is one second.
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_FALSE(posted.ok());
    EXPECT_NE(posted.message().find("cannot connect to the D-Bus session bus: "), std::string::npos)
        << posted.message();
    EXPECT_NE(posted.message().find(c.reason), std::string::npos) << posted.message();
  }
}

// Subscribing never waits for the bus: a silent one is tried off the caller's thread, and ending
// the subscription does not wait for that attempt either.
TEST(DbusNotificationCenterFailureTest, SubscribingToASilentBusNeitherWaitsNorHoldsUpTheEnd) {
  DefaultsTestFolder folder;
  SilentSocket silent(folder.path() + "/silent");
  ASSERT_TRUE(silent.listening());
  ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.path() + "/silent");
  auto center = makeDbusNotificationCenter();
  LinkRecorder links;
  const auto start = std::chrono::steady_clock::now();
  auto subscribed = center->subscribe(
      "FolderDidUpdate", [] {}, links.handler());
  ASSERT_TRUE(subscribed.ok()) << subscribed.status().message();
  // Each bound is far below the five seconds an attempt may take.
  EXPECT_LT(secondsSince(start), 2.0);
  EXPECT_FALSE(subscribed.value()->waitUntilListening(std::chrono::milliseconds(100)));
  EXPECT_TRUE(links.changes().empty());  // the first attempt is still waiting for an answer
  const auto ending = std::chrono::steady_clock::now();
  subscribed.value().reset();
  EXPECT_LT(secondsSince(ending), 2.0);

  // Left alone, the attempt gives up and says why, once.
  auto waiting = center->subscribe(
      "FolderDidUpdate", [] {}, links.handler());
  ASSERT_TRUE(waiting.ok());
  ASSERT_TRUE(links.waitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the first retry
  EXPECT_EQ(links.changes(), std::vector<bool>{false});
  EXPECT_EQ(links.reasons(),
            std::vector<std::string>{"cannot connect to the D-Bus session bus: the D-Bus session "
                                     "bus did not answer within 5 s"});
}

TEST_F(DbusNotificationCenterTest, NamesThatAreNotTextAreRefused) {
  ASSERT_TRUE(bus_.started());
  EXPECT_FALSE(center_->post(std::string_view("a\0b", 3)).ok());
  EXPECT_FALSE(center_->post("\xff\xfe").ok());
  EXPECT_FALSE(center_->subscribe("\xff", [] {}, {}).ok());
}

}  // namespace
}  // namespace quoxel
