/*
 * Checks the desktop notification client against a private bus on which a recorder plays the
 * notification service, writing down the calls it gets and, when told to, pressing a button. The
 * client is given no address: it finds the bus through DBUS_SESSION_BUS_ADDRESS, so the tests that
 * show a notice start the bus first, then the recorder, and only then notify. Presses arrive on
 * another thread, so what the handlers record is kept under a mutex and awaited with a condition
 * variable. The last test takes away the address, the service and the answers in turn and expects
 * an error each time.
 */
#include "platform/linux/dbus_desktop_notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/notification_recorder.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/scoped_environment.h"

namespace quoxel {
namespace {

TEST(DbusDesktopNotificationsTest, ShowsReplacesAndWithdrawsNoticesOnTheBus) {
  DefaultsTestFolder folder;
  PrivateBus bus(folder.path());
  ASSERT_TRUE(bus.started());
  NotificationRecorder recorder(folder.path());
  ASSERT_TRUE(recorder.ready());
  std::unique_ptr<DesktopNotifications> notices = makeDbusDesktopNotifications();

  DesktopNotice running{"Running \u201cSlow\u201d on 2 items\u2026", "", {{"stop", "Stop"}}, true};
  // An id of 0 replaces nothing; the empty handler means no press is listened for.
  Result<std::uint32_t> id = notices->notify(running, 0, {});
  ASSERT_TRUE(id.ok()) << id.status().message();
  // A failure takes the running notice's place; text that is not UTF-8 is made so.
  DesktopNotice failed{"\u201cSlow\u201d failed",
                       "The script exited with status 1.\nbad \xff byte"};
  Result<std::uint32_t> replaced = notices->notify(failed, id.value(), {});
  ASSERT_TRUE(replaced.ok()) << replaced.status().message();
  EXPECT_EQ(replaced.value(), id.value());
  notices->withdraw(id.value());
  // Nothing is taken back from withdraw, so the recorder's own line is the proof that it arrived;
  // reading the lines sooner could miss it.
  ASSERT_TRUE(recorder.waitForLine("close"));
  const std::string shown = std::to_string(id.value());
  // A notify line holds the id handed out, the id replaced, the notice's flag, then
  // title|body|key,label. The second call therefore names the same id twice. The line break in the
  // body is logged as a backslash and an n, which keeps one notice on one line.
  EXPECT_EQ(
      recorder.lines(),
      (std::vector<std::string>{
          "ready", "notify " + shown + " 0 1 Running \u201cSlow\u201d on 2 items\u2026||stop,Stop",
          "notify " + shown + " " + shown +
              " 0 \u201cSlow\u201d failed|The script exited with status 1.\\nbad \uFFFD "
              "byte|",
          "close " + shown}));
}

TEST(DbusDesktopNotificationsTest, AButtonTheUserChoosesReachesTheNoticesHandler) {
  DefaultsTestFolder folder;
  PrivateBus bus(folder.path());
  ASSERT_TRUE(bus.started());
  NotificationRecorder recorder(folder.path(), {"--invoke", "stop", "--after-ms", "50"});
  ASSERT_TRUE(recorder.ready());
  std::unique_ptr<DesktopNotifications> notices = makeDbusDesktopNotifications();
  std::mutex mutex;
  std::condition_variable chosen;
  std::vector<std::string> keys;
  Result<std::uint32_t> id = notices->notify(DesktopNotice{"Running", "", {{"stop", "Stop"}}, true},
                                             0, [&](const std::string& key) {
                                               std::lock_guard lock(mutex);
                                               keys.push_back(key);
                                               chosen.notify_all();
                                             });
  ASSERT_TRUE(id.ok()) << id.status().message();
  // The predicate is tested before sleeping, so a press that came before this line is not missed.
  // The lock is held again after the wait, which also covers the read of `keys` below.
  std::unique_lock lock(mutex);
  ASSERT_TRUE(chosen.wait_for(lock, std::chrono::seconds(10), [&] { return !keys.empty(); }));
  EXPECT_EQ(keys, std::vector<std::string>{"stop"});
}

// Records which notice's button was chosen, how often.
class ChosenButtons {
 public:
  // The handler keeps a pointer to this object, so the object must be there for as long as a press
  // can arrive.
  NoticeActionHandler handlerFor(int notice) {
    return [this, notice](const std::string&) {
      std::lock_guard lock(mutex_);
      // A notice's first press adds its entry at 0 and makes it 1; a second makes it 2 and leaves
      // the map's size alone.
      ++chosen_[notice];
      changed_.notify_all();
    };
  }
  // Waits until `count` notices had a button chosen; how often each was.
  std::map<int, int> await(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Running out of time is not reported: the caller gets whatever has been counted and must
    // check it. A `count` of 0 is met at once, so await(0) is a look without waiting.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return chosen_.size() >= count; });
    return chosen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, int> chosen_;
};

// The first notices, asked for at once from many threads, share one connection: each button
// chosen reaches its handler once.
TEST(DbusDesktopNotificationsTest, NoticesAskedForAtOnceEachHearTheirButtonOnce) {
  DefaultsTestFolder folder;
  PrivateBus bus(folder.path());
  ASSERT_TRUE(bus.started());
  NotificationRecorder recorder(folder.path(), {"--invoke", "stop", "--after-ms", "200"});
  ASSERT_TRUE(recorder.ready());
  std::unique_ptr<DesktopNotifications> notices = makeDbusDesktopNotifications();
  ChosenButtons buttons;
  constexpr int kNotices = 8;
  std::vector<std::thread> threads;
  for (int i = 0; i < kNotices; ++i) {
    // `i` is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] {
      EXPECT_TRUE(notices
                      ->notify(DesktopNotice{"Running", "", {{"stop", "Stop"}}, true}, 0,
                               buttons.handlerFor(i))
                      .ok());
    });
  }
  // Joining comes before the first ASSERT, which may return from the test: destroying a thread
  // that was not joined ends the whole program.
  for (std::thread& thread : threads) thread.join();
  // The size counts notices, not presses: if one handler got two presses and another none, it
  // would stop at 7 and fail here.
  ASSERT_EQ(buttons.await(kNotices).size(), static_cast<std::size_t>(kNotices));
  // Any second delivery would have come with the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const auto& [notice, times] : buttons.await(kNotices)) {
    EXPECT_EQ(times, 1) << "notice " << notice;
  }
}

// Only the notification service presses a notice's buttons, not any program on the bus.
TEST(DbusDesktopNotificationsTest, AButtonSignalFromAnotherProgramIsIgnored) {
  DefaultsTestFolder folder;
  PrivateBus bus(folder.path());
  ASSERT_TRUE(bus.started());
  // The service's press is set late, at 1500 ms, so that the 500 ms look below falls before it and
  // can only find the forged one.
  NotificationRecorder recorder(folder.path(), {"--invoke", "stop", "--after-ms", "1500"});
  ASSERT_TRUE(recorder.ready());
  std::unique_ptr<DesktopNotifications> notices = makeDbusDesktopNotifications();
  ChosenButtons buttons;
  Result<std::uint32_t> id = notices->notify(DesktopNotice{"Running", "", {{"stop", "Stop"}}, true},
                                             0, buttons.handlerFor(0));
  ASSERT_TRUE(id.ok()) << id.status().message();
  // Path, interface, id and key are all what the service would send; only the sender differs. The
  // inner quotes around stop are for gdbus, which reads its arguments as typed values, the outer
  // ones for the shell.
  const std::string forged =
      "gdbus emit --session --object-path /org/freedesktop/Notifications --signal "
      "org.freedesktop.Notifications.ActionInvoked 'uint32 " +
      std::to_string(id.value()) + "' \"'stop'\"";
  ASSERT_EQ(std::system(forged.c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(buttons.await(0).empty()) << "a forged button was pressed";
  // The service's own press still comes.
  EXPECT_EQ(buttons.await(1), (std::map<int, int>{{0, 1}}));
}

// Without a service the caller hears so (and tells the user another way); a silent bus does not
// hold it up for good.
TEST(DbusDesktopNotificationsTest, FailsWhereNoServiceAnswers) {
  DefaultsTestFolder folder;
  const DesktopNotice notice{"\u201cX\u201d failed"};
  {
    // The blocks end each setting before the next begins, so no case sees the address of the one
    // before.
    ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_FALSE(makeDbusDesktopNotifications()->notify(notice, 0, {}).ok());
  }
  {
    // The bus runs but no recorder is started, so nobody owns the service's name.
    PrivateBus bus(folder.path());
    ASSERT_TRUE(bus.started());
    Result<std::uint32_t> nobody = makeDbusDesktopNotifications()->notify(notice, 0, {});
    ASSERT_FALSE(nobody.ok());
    EXPECT_NE(nobody.status().message().find("cannot show a notification"), std::string::npos)
        << nobody.status().message();
  }
  SilentSocket silent(folder.path() + "/silent");
  ASSERT_TRUE(silent.listening());
  ScopedEnvironment silentBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.path() + "/silent");
  Result<std::uint32_t> unanswered = makeDbusDesktopNotifications()->notify(notice, 0, {});
  ASSERT_FALSE(unanswered.ok());
  // The wording tells a wait that ran out from a connection that was refused.
  EXPECT_NE(unanswered.status().message().find("did not answer"), std::string::npos)
      << unanswered.status().message();
}

}  // namespace
}  // namespace quoxel
