// The behaviour every DistributedNotificationCenter shares, run against each of them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/dbus_notification_center.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/notification_center.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

// Fits the in-memory center to the typed tests, with a lost bus played by switching availability
// off. The raw pointer does not own the center: loseBus and restoreBus may be called only after
// make, and only while the object it returned is alive.
struct MemoryKind {
  MemoryDistributedNotificationCenter* center = nullptr;
  std::unique_ptr<DistributedNotificationCenter> make() {
    auto made = std::make_unique<MemoryDistributedNotificationCenter>();
    center = made.get();
    return made;
  }
  void loseBus() { center->setAvailable(false); }
  void restoreBus() { center->setAvailable(true); }
};

// The same three operations over a bus that belongs to the test. folder has to be declared before
// bus, which is built from its path; members are destroyed in reverse order, so the bus goes
// before its folder.
struct DbusKind {
  DefaultsTestFolder folder;
  PrivateBus bus{folder.path()};
  std::unique_ptr<DistributedNotificationCenter> make() {
    EXPECT_TRUE(bus.started());
    return makeDbusNotificationCenter();
  }
  // A session bus that stops and starts again on the same address.
  void loseBus() { bus.stop(); }
  void restoreBus() { EXPECT_TRUE(bus.start()); }
};

// An upper limit on the wait for a subscription to start listening; running into it fails the
// test.
constexpr std::chrono::seconds kPatience{20};

// Each typed test runs once per kind, with a new kind and center for every run.
template <typename Kind>
class NotificationCenterContractTest : public ::testing::Test {
 protected:
  // A subscription that hears postings, or null (a failed expectation).
  std::unique_ptr<Subscription> subscribe(std::string_view name, std::function<void()> handler,
                                          LinkHandler linkChanged = {}) {
    auto subscribed = center_->subscribe(name, std::move(handler), std::move(linkChanged));
    EXPECT_TRUE(subscribed.ok()) << subscribed.status().message();
    if (!subscribed.ok()) return nullptr;
    // A posting sent before the subscription listens could be missed, so a test gets the
    // subscription back only after this wait.
    EXPECT_TRUE(subscribed.value()->waitUntilListening(kPatience));
    return std::move(subscribed).value();
  }

  // Must stay above center_, whose initializer calls make() on it. The order also means the center
  // is destroyed first, while its bus object still exists.
  Kind kind_;
  std::unique_ptr<DistributedNotificationCenter> center_ = kind_.make();
};

using Kinds = ::testing::Types<MemoryKind, DbusKind>;
TYPED_TEST_SUITE(NotificationCenterContractTest, Kinds);

TYPED_TEST(NotificationCenterContractTest, EachPostReachesSubscribersOfItsNameOnceOffTheCaller) {
  CallCounter folders, actions, barrier;
  std::atomic<bool> onCallerThread = false;
  const auto caller = std::this_thread::get_id();
  auto folderSubscription = this->subscribe("FolderDidUpdate", [&] {
    if (std::this_thread::get_id() == caller) onCallerThread = true;
    folders.hit();
  });
  auto actionSubscription = this->subscribe("ActionDidUpdate", [&] { actions.hit(); });
  auto barrierSubscription = this->subscribe("Barrier", [&] { barrier.hit(); });

  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(this->center_->post("SomethingElse").ok());
  ASSERT_TRUE(folders.waitFor(2));
  // Posted after the others as a marker: once it is heard, a surplus folder call or a misdirected
  // "SomethingElse" has had its chance to be counted.
  ASSERT_TRUE(this->center_->post("Barrier").ok());
  ASSERT_TRUE(barrier.waitFor(1));
  ASSERT_TRUE(this->center_->post("ActionDidUpdate").ok());
  ASSERT_TRUE(actions.waitFor(1));

  EXPECT_EQ(folders.count(), 2);
  EXPECT_EQ(actions.count(), 1);
  EXPECT_FALSE(onCallerThread);
}

TYPED_TEST(NotificationCenterContractTest, NoCallAfterTheSubscriptionEnds) {
  CallCounter ended, barrier;
  auto subscription = this->subscribe("FolderDidUpdate", [&] { ended.hit(); });
  auto barrierSubscription = this->subscribe("FolderDidUpdate", [&] { barrier.hit(); });
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(ended.waitFor(1));
  ASSERT_TRUE(barrier.waitFor(1));

  // That a call does not come cannot be waited for, so the second subscriber to the same name
  // shows when the next posting has gone through.
  subscription.reset();
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(barrier.waitFor(2));
  EXPECT_EQ(ended.count(), 1);
}

TYPED_TEST(NotificationCenterContractTest, AHandlerMayEndItsOwnSubscription) {
  std::mutex mutex;
  std::unique_ptr<Subscription> subscription;
  CallCounter calls;
  {
    // The handler takes the same lock, so it cannot touch subscription before this assignment is
    // complete.
    std::lock_guard lock(mutex);
    subscription = this->subscribe("FolderDidUpdate", [&] {
      std::lock_guard lock(mutex);
      subscription.reset();  // must neither deadlock nor crash
      // Still uses the handler's captures after the reset, so the running handler has to stay
      // alive until it returns.
      calls.hit();
    });
  }
  CallCounter barrier;
  auto barrierSubscription = this->subscribe("FolderDidUpdate", [&] { barrier.hit(); });
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(calls.waitFor(1));
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  ASSERT_TRUE(barrier.waitFor(2));
  EXPECT_EQ(calls.count(), 1);
  // Orders this read after the reset, which the handler made under the same lock.
  std::lock_guard lock(mutex);
  EXPECT_EQ(subscription, nullptr);
}

TYPED_TEST(NotificationCenterContractTest, EndingASubscriptionWaitsForItsRunningHandler) {
  std::atomic<bool> inside = false, finished = false;
  auto subscription = this->subscribe("FolderDidUpdate", [&] {
    inside = true;
    // Keeps the handler running long enough for the reset below to overlap it; a reset that
    // returned early would find finished still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    finished = true;
  });
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  while (!inside) std::this_thread::yield();
  subscription.reset();
  EXPECT_TRUE(finished);
}

// A bus that goes away and comes back (a restarted session bus): each subscription is told once
// of each change, also one made while the bus was away, and hears postings again.
TYPED_TEST(NotificationCenterContractTest, SubscriptionsOutliveARestartedBus) {
  CallCounter posts;
  LinkRecorder early, late;
  auto subscription = this->subscribe(
      "FolderDidUpdate", [&] { posts.hit(); }, early.handler());
  this->kind_.loseBus();
  // Waits for the loss to be reported, so that the post below meets a center that knows its bus is
  // gone.
  ASSERT_TRUE(early.waitFor(1));
  EXPECT_FALSE(this->center_->post("FolderDidUpdate").ok());
  // Calls the center directly, because the fixture's subscribe also waits for listening, which
  // cannot happen while the bus is away.
  auto madeMeanwhile = this->center_->subscribe(
      "FolderDidUpdate", [&] { posts.hit(); }, late.handler());
  ASSERT_TRUE(madeMeanwhile.ok()) << madeMeanwhile.status().message();
  ASSERT_TRUE(late.waitFor(1));

  this->kind_.restoreBus();
  ASSERT_TRUE(early.waitFor(2));
  ASSERT_TRUE(late.waitFor(2));
  ASSERT_TRUE(subscription->waitUntilListening(kPatience));
  ASSERT_TRUE(madeMeanwhile.value()->waitUntilListening(kPatience));
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  // One posting gives two hits, as both subscriptions share this counter.
  ASSERT_TRUE(posts.waitFor(2));
  EXPECT_EQ(early.changes(), (std::vector<bool>{false, true}));
  // Made after the loss, this subscription is still told false first, so its sequence matches that
  // of the older one.
  EXPECT_EQ(late.changes(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace quoxel
