// Postings reach a subscriber coalesced: a flood costs one call running and one owed, and a
// posting made while a call runs is never lost.
#include "frontends/common/coalescing_notification_center.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/memory/memory_notification_center.h"

namespace quoxel {
namespace {

// A handler that holds each call until the test lets it go.
class HeldHandler {
 public:
  void operator()() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++started_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_ >= started_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
    changed_.notify_all();
  }
  // Waits until `count` calls have started in all; false after a few seconds.
  bool waitForCalls(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return started_ >= count; });
  }
  int calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  int released_ = 0;
};

TEST(CoalescingNotificationCenterTest, AFloodIsOneCallRunningAndOneOwed) {
  auto memory = std::make_unique<MemoryDistributedNotificationCenter>();
  MemoryDistributedNotificationCenter& inner = *memory;
  std::unique_ptr<DistributedNotificationCenter> center =
      makeCoalescingNotificationCenter(std::move(memory));
  HeldHandler handler;
  auto subscription = center->subscribe("FolderDidUpdate", [&handler] { handler(); }, {});
  ASSERT_TRUE(subscription.ok());
  auto other = center->subscribe("ActionDidUpdate", [] {}, {});
  ASSERT_TRUE(other.ok());

  ASSERT_TRUE(center->post("FolderDidUpdate").ok());
  ASSERT_TRUE(handler.waitForCalls(1));
  // Postings while the call runs: delivered at once, owed as one call.
  for (int i = 0; i < 10000; ++i)
    ASSERT_TRUE(inner.post(i % 2 ? "FolderDidUpdate" : "ActionDidUpdate").ok());
  inner.waitUntilDelivered();
  EXPECT_EQ(handler.calls(), 1);
  handler.release();
  ASSERT_TRUE(handler.waitForCalls(2)) << "the postings made during the call were lost";
  handler.release();
  inner.waitUntilDelivered();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(handler.calls(), 2);

  // Ending a subscription while its call runs waits for the call, and nothing runs after it.
  ASSERT_TRUE(center->post("FolderDidUpdate").ok());
  ASSERT_TRUE(handler.waitForCalls(3));
  ASSERT_TRUE(center->post("FolderDidUpdate").ok());
  inner.waitUntilDelivered();
  std::thread releaser([&handler] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handler.release();
  });
  subscription.value().reset();
  releaser.join();
  EXPECT_EQ(handler.calls(), 3);
}

// The extension reloads its folders both on a posting and when the link comes back: both must
// run on the one thread, or an older read could be applied after a newer one.
TEST(CoalescingNotificationCenterTest, LinkChangesWaitForTheRunningCallOnItsThread) {
  auto memory = std::make_unique<MemoryDistributedNotificationCenter>();
  MemoryDistributedNotificationCenter& inner = *memory;
  std::unique_ptr<DistributedNotificationCenter> center =
      makeCoalescingNotificationCenter(std::move(memory));
  HeldHandler handler;
  std::mutex mutex;
  std::condition_variable told;
  std::thread::id handlerThread;
  std::vector<std::pair<bool, std::thread::id>> links;  // ok, thread
  auto subscription = center->subscribe(
      "FolderDidUpdate",
      [&] {
        {
          std::lock_guard<std::mutex> lock(mutex);
          handlerThread = std::this_thread::get_id();
        }
        handler();
      },
      [&](const Status& link) {
        std::lock_guard<std::mutex> lock(mutex);
        links.emplace_back(link.ok(), std::this_thread::get_id());
        told.notify_all();
      });
  ASSERT_TRUE(subscription.ok());
  ASSERT_TRUE(center->post("FolderDidUpdate").ok());
  ASSERT_TRUE(handler.waitForCalls(1));

  inner.setAvailable(false);
  inner.setAvailable(true);
  inner.waitUntilDelivered();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(links.empty()) << "a link change was told while a call ran";
  }
  handler.release();
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(5), [&] { return links.size() == 2; }));
  EXPECT_FALSE(links[0].first);
  EXPECT_TRUE(links[1].first);
  for (const auto& link : links) EXPECT_EQ(link.second, handlerThread);
}

}  // namespace
}  // namespace quoxel
