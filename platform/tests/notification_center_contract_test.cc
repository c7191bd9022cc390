// The behaviour every DistributedNotificationCenter shares, run against each of them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/dbus_notification_center.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/notification_center.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

struct MemoryKind {
  std::unique_ptr<DistributedNotificationCenter> make() {
    return std::make_unique<MemoryNotificationCenter>();
  }
};

struct DbusKind {
  DefaultsTestFolder folder;
  PrivateBus bus{folder.path()};
  std::unique_ptr<DistributedNotificationCenter> make() {
    EXPECT_TRUE(bus.started());
    return makeDbusNotificationCenter();
  }
};

template <typename Kind>
class NotificationCenterContractTest : public ::testing::Test {
 protected:
  std::unique_ptr<Subscription> subscribe(std::string_view name, std::function<void()> handler) {
    auto subscribed = center_->subscribe(name, std::move(handler));
    EXPECT_TRUE(subscribed.ok()) << subscribed.status().message();
    return subscribed.ok() ? std::move(subscribed).value() : nullptr;
  }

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
    std::lock_guard lock(mutex);
    subscription = this->subscribe("FolderDidUpdate", [&] {
      std::lock_guard lock(mutex);
      subscription.reset();  // must neither deadlock nor crash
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
  std::lock_guard lock(mutex);
  EXPECT_EQ(subscription, nullptr);
}

TYPED_TEST(NotificationCenterContractTest, EndingASubscriptionWaitsForItsRunningHandler) {
  std::atomic<bool> inside = false, finished = false;
  auto subscription = this->subscribe("FolderDidUpdate", [&] {
    inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    finished = true;
  });
  ASSERT_TRUE(this->center_->post("FolderDidUpdate").ok());
  while (!inside) std::this_thread::yield();
  subscription.reset();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace quoxel
