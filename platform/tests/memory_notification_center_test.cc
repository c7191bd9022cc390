/*
 * Checks the in-memory notification center through an outage: a post made while it is unavailable
 * fails and is neither delivered nor recorded, the subscription survives, and waitUntilDelivered
 * has to run before the call count is read.
 */
#include "platform/memory/memory_notification_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quoxel {
namespace {

TEST(MemoryNotificationCenterTest, UnavailableCenterFailsLikeAMissingBus) {
  MemoryDistributedNotificationCenter center;
  int calls = 0;
  auto subscription = center.subscribe("FolderDidUpdate", [&] { ++calls; }, {});
  ASSERT_TRUE(subscription.ok());
  center.setAvailable(false);
  EXPECT_FALSE(center.post("FolderDidUpdate").ok());
  center.setAvailable(true);
  ASSERT_TRUE(center.post("FolderDidUpdate").ok());
  center.waitUntilDelivered();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(center.postedNames(), std::vector<std::string>{"FolderDidUpdate"});
}

}  // namespace
}  // namespace quoxel
