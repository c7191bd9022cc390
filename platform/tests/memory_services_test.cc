// The memory services that hold logic of their own beyond storing what the test sets.

#include <gtest/gtest.h>

#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_extension_management.h"
#include "platform/memory/memory_notification_center.h"

namespace quoxel {
namespace {

TEST(MemoryBundleTest, StringsFallBackToTheValueThenTheKey) {
  MemoryBundle bundle;
  bundle.setLocalizedString("Error", "Fehler");
  EXPECT_EQ(bundle.localizedString("Error", "Oops"), "Fehler");
  EXPECT_EQ(bundle.localizedString("Okay", "OK"), "OK");
  EXPECT_EQ(bundle.localizedString("Okay"), "Okay");
  bundle.setImage("MenuIcon", Image{});
  ASSERT_TRUE(bundle.imageNamed("MenuIcon"));
  EXPECT_EQ(bundle.imageNamed("MenuIcon")->name, "MenuIcon");
  bundle.removeImage("MenuIcon");
  EXPECT_FALSE(bundle.imageNamed("MenuIcon"));
}

TEST(MemoryExtensionManagementTest, EnabledWhenSomeHostHasItInstalledAndEnabled) {
  using HostStatus = ExtensionManagement::HostStatus;
  const struct {
    std::vector<HostStatus> statuses;
    bool enabled;
  } cases[] = {
      {{}, false},
      {{{"nautilus", true, false}, {"nemo", false, false}}, false},
      {{{"nautilus", false, false}, {"nemo", true, true}}, true},
  };
  for (const auto& [statuses, enabled] : cases) {
    MemoryExtensionManagement management;
    management.setHostStatuses(statuses);
    EXPECT_EQ(management.isExtensionEnabled(), enabled) << statuses.size();
  }
}

TEST(MemoryNotificationCenterTest, UnavailableCenterFailsLikeAMissingBus) {
  MemoryNotificationCenter center;
  int calls = 0;
  auto subscription = center.subscribe("FolderDidUpdate", [&] { ++calls; });
  ASSERT_TRUE(subscription.ok());
  center.setAvailable(false);
  EXPECT_FALSE(center.post("FolderDidUpdate").ok());
  EXPECT_FALSE(center.subscribe("FolderDidUpdate", [] {}).ok());
  center.setAvailable(true);
  ASSERT_TRUE(center.post("FolderDidUpdate").ok());
  center.waitUntilDelivered();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(center.postedNames(), std::vector<std::string>{"FolderDidUpdate"});
}

}  // namespace
}  // namespace quoxel
