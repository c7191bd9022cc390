/*
 * Sends the kit's requests to the host application and the runner through an in-memory platform,
 * then reads back what that platform recorded. The tests that open something make their requests
 * first, call waitForPendingCompletions() and then inspect opens(). The in-memory file system
 * decides the route of a runner request, depending on whether a bundle can be reached at the
 * runner's place inside /opt/Quoxel.app. The extension status test opens nothing and asks the
 * extension management service instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/runner_bridge.h"
#include "kit/quoxel_kit.h"
#include "platform/memory/memory_extension_management.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_platform.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

TEST(HostRequestsTest, AddFolderAsksTheRunnerWithOrWithoutAFolder) {
  MemoryPlatform memory;
  memory.files().addDirectory("/opt/Quoxel.app/Contents/Applications/QuoxelRunner.app");
  requestAddFolder(memory.platform(), std::nullopt);
  requestAddFolder(memory.platform(), Url::fileURLWithPath("/Users/me/Work"));
  memory.workspace().waitForPendingCompletions();
  std::vector<MemoryWorkspace::Open> opens = memory.workspace().opens();
  ASSERT_EQ(opens.size(), 2u);
  // Each with the extension's proof last.
  EXPECT_TRUE(opens[0].urls.at(0).absoluteString().starts_with("quoxelrunner://addFolder?proof="));
  EXPECT_TRUE(opens[1].urls.at(0).absoluteString().starts_with(
      "quoxelrunner://addFolder?folder=/Users/me/Work&proof="));
}

TEST(HostRequestsTest, ARunnerBundlePlaceHoldingOnlyADanglingLinkGoesToTheSchemeHandler) {
  const std::string runner = "/opt/Quoxel.app/Contents/Applications/QuoxelRunner.app";
  struct Case {
    const char* title;
    std::string linkTarget;
    MemoryWorkspace::Call call;
  };
  // The link exists in both rows; what differs is its target. /opt/Runner.app is created for each
  // row and /opt/gone is not, so the first row must end in kOpenURL and the second in kOpenURLs.
  const Case cases[] = {
      {"a dangling link", "/opt/gone/QuoxelRunner.app", MemoryWorkspace::Call::kOpenURL},
      {"a link to a bundle", "/opt/Runner.app", MemoryWorkspace::Call::kOpenURLs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryPlatform memory;
    memory.files().addDirectory("/opt/Runner.app");
    memory.files().addSymlink(runner, c.linkTarget);
    requestAddFolder(memory.platform(), Url::fileURLWithPath("/w"));
    memory.workspace().waitForPendingCompletions();
    std::vector<MemoryWorkspace::Open> opens = memory.workspace().opens();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].call, c.call);
  }
}

TEST(HostRequestsTest, OpeningTheHostPassesOnWhatTheWorkspaceReports) {
  MemoryPlatform memory;
  memory.workspace().scriptFailure("cannot start the host");
  std::optional<std::string> reported;
  bool called = false;
  // The callback writes to locals by reference, so the wait below has to finish before they are
  // read. called becomes true only if the callback ran with a null application.
  openHostApplication(memory.platform(), [&](const std::shared_ptr<RunningApplication>& application,
                                             std::optional<std::string> error) {
    called = application == nullptr;
    reported = std::move(error);
  });
  // An empty callback has to reach the workspace as no completion at all, which
  // opens[1].hasCompletion shows.
  openHostApplication(memory.platform(), {});
  memory.workspace().waitForPendingCompletions();
  EXPECT_TRUE(called);
  EXPECT_EQ(reported, "cannot start the host");
  std::vector<MemoryWorkspace::Open> opens = memory.workspace().opens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].applicationURL, Url::fileURLWithPath("/opt/Quoxel.app"));
  EXPECT_TRUE(opens[0].hasCompletion);
  EXPECT_FALSE(opens[1].hasCompletion);
}

TEST(HostRequestsTest, ExtensionStatusComesFromTheFileManagers) {
  MemoryPlatform memory;
  EXPECT_FALSE(QuoxelKit::checkExtensionEnabled(memory.platform()));
  // One entry with both flags set is enough for a yes, even beside one that lacks the second.
  memory.extensionManagement().setHostStatuses({{"nautilus", true, false}, {"nemo", true, true}});
  EXPECT_TRUE(QuoxelKit::checkExtensionEnabled(memory.platform()));

  memory.extensionManagement().setShowResult(Status::Error("Nautilus has no extension settings"));
  EXPECT_EQ(QuoxelKit::showExtensionPreferences(memory.platform()).message(),
            "Nautilus has no extension settings");
  // The two status checks above do not count as showing the settings.
  EXPECT_EQ(memory.extensionManagement().showCount(), 1);
}

}  // namespace
}  // namespace quoxel
