/*
 * Follows one extension object from construction to destruction on the in-memory platform. A test
 * writes folders through the suite writer, posts a notification, and compares the list of sets
 * that the observer has received, where each reload appends one entry even if nothing changed.
 * Launch text and leveled log lines are kept apart in the memory log, so the tests can require
 * that a normal start logs nothing beyond its launch line and that a lost bus is reported once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extension/quoxel_sync.h"
#include "extension/tests/suite_writer.h"
#include "extension/tests/watched_sets.h"
#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

using Sets = testing::PathSets;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() : writer_(memory_.platform().defaults) {}

  void post(const char* name) {
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(memory_.notifications().post(name).ok());
    // Without this wait a test could compare the watched sets before the reload has happened.
    memory_.notifications().waitUntilDelivered();
  }

  // Must stay declared before writer_, whose initializer already uses the platform's defaults.
  MemoryPlatform memory_;
  testing::SuiteWriter writer_;
  testing::WatchedSets watched_;
};

TEST_F(LifecycleTest, LaunchLineIsTheOnlyOutput) {
  memory_.mainBundle().setBundlePath("/opt/My Quoxel.app/Contents/PlugIns/QuoxelSync.appex");
  QuoxelSync sync(memory_.platform(), watched_.observer());
  EXPECT_EQ(
      memory_.log().nslogLines(),
      (std::vector<std::string>{
          "FinderSync() launched from /opt/My Quoxel.app/Contents/PlugIns/QuoxelSync.appex"}));
  EXPECT_TRUE(memory_.log().lines().empty());
}

TEST_F(LifecycleTest, HandsOverEnabledFoldersAtStartAndOnEveryFolderDidUpdate) {
  // The four entries reduce to two paths: /b is disabled, the second /a collapses in the set, and
  // a folder that does not exist is kept.
  writer_.folders({{"/a", true}, {"/b", false}, {"/a", true}, {"/does/not/exist", true}});
  QuoxelSync sync(memory_.platform(), watched_.observer());
  const std::set<std::string> atStart{"/a", "/does/not/exist"};
  EXPECT_EQ(watched_.sets(), Sets{atStart});

  writer_.folders({{"/a", true}, {"/b", true}});
  post("FolderDidUpdate");
  EXPECT_EQ(watched_.sets(), (Sets{atStart, {"/a", "/b"}}));

  // Action changes need no reload; the next menu reads the actions anyway.
  post("ActionDidUpdate");
  EXPECT_EQ(watched_.sets().size(), 2u);

  // Unchanged or empty lists are handed over all the same.
  post("FolderDidUpdate");
  writer_.folders({});
  post("FolderDidUpdate");
  EXPECT_EQ(watched_.sets(), (Sets{atStart, {"/a", "/b"}, {"/a", "/b"}, {}}));
}

TEST_F(LifecycleTest, NoFoldersGivesTheEmptySet) {
  QuoxelSync sync(memory_.platform(), watched_.observer());
  post("FolderDidUpdate");
  // One empty set comes from construction and one from the post.
  EXPECT_EQ(watched_.sets(), (Sets{{}, {}}));
}

TEST_F(LifecycleTest, DestructionEndsTheSubscription) {
  { QuoxelSync sync(memory_.platform(), watched_.observer()); }
  writer_.folders({{"/a", true}});
  post("FolderDidUpdate");
  // The single empty set dates from construction; the extension was gone before /a was written and
  // announced.
  EXPECT_EQ(watched_.sets(), Sets{{}});
}

TEST_F(LifecycleTest, WithoutNotificationsLogsOneErrorAndKeepsServing) {
  writer_.folders({{"/w", true}});
  memory_.notifications().setAvailable(false);
  QuoxelSync sync(memory_.platform(), watched_.observer());
  memory_.notifications().waitUntilDelivered();
  const std::vector<MemoryLog::Line> lines = memory_.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::kError);
  EXPECT_NE(lines[0].message.find("FolderDidUpdate"), std::string::npos) << lines[0].message;
  EXPECT_EQ(memory_.log().nslogLines().size(), 1u);
  EXPECT_EQ(watched_.sets(), Sets{{"/w"}});

  const MenuContext context{std::vector<Url>{Url::fileURLWithPath("/w/x")}, std::nullopt, {}};
  // A target outside the watched folders would give two items, so the single one shows that /w was
  // loaded although no bus is available.
  EXPECT_EQ(sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context)->items().size(), 1u);
}

// A session bus that restarts: changes made while it was away were never announced.
TEST_F(LifecycleTest, ReloadsOnceTheBusIsBackAndLogsTheLossAndTheRecovery) {
  writer_.folders({{"/a", true}});
  QuoxelSync sync(memory_.platform(), watched_.observer());
  memory_.notifications().setAvailable(false);
  memory_.notifications().waitUntilDelivered();
  // Nothing is posted for this write, so {"/b"} can reach the observer only through the reload on
  // recovery.
  writer_.folders({{"/b", true}});
  memory_.notifications().setAvailable(true);
  memory_.notifications().waitUntilDelivered();

  EXPECT_EQ(watched_.sets(), (Sets{{"/a"}, {"/b"}}));
  const std::vector<MemoryLog::Line> lines = memory_.log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::kError);
  EXPECT_EQ(lines[0].message,
            "watched folders will not follow changes until the session bus answers: "
            "FolderDidUpdate cannot be heard: no notification bus is available");
  EXPECT_EQ(lines[1].level, LogLevel::kDebug);
  EXPECT_EQ(lines[1].message, "FolderDidUpdate is heard again");
  // A third set proves that the subscription itself works again, beyond the one reload on
  // recovery.
  post("FolderDidUpdate");
  EXPECT_EQ(watched_.sets().size(), 3u);
}

}  // namespace
}  // namespace quoxel
