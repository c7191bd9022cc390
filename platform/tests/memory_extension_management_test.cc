/*
 * Checks that isExtensionEnabled needs one host with both flags set, using a new
 * MemoryExtensionManagement for each row of a table.
 */
#include "platform/memory/memory_extension_management.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quoxel {
namespace {

TEST(MemoryExtensionManagementTest, EnabledWhenSomeHostHasItInstalledAndEnabled) {
  using HostStatus = ExtensionManagement::HostStatus;
  // In the second row nautilus has its first flag but not the second, so one flag alone must not
  // count.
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

}  // namespace
}  // namespace quoxel
