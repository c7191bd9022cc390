// What the runner does with a request, over the memory platform: any link from anywhere reaches
// it, so it opens items only with an application the user configured.
#include "frontends/runner/core/runner_commands.h"

#include <gtest/gtest.h>

#include "model/folder_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_file_manager.h"
#include "platform/memory/memory_platform.h"
#include "platform/memory/memory_workspace.h"
#include "platform/url_components.h"

namespace quoxel {
namespace {

class RunnerCommandsTest : public ::testing::Test {
 protected:
  RunnerCommandsTest() : suite_(memory_.defaults().initWithSuiteName(kSharedSuiteName)) {
    ActionModel off("/opt/Off.app");
    off.isEnabled = false;
    store("actions",
          encodeActionList({ActionModel("/opt/Viewer.app"), off,
                            ActionModel({.name = "S", .script = "true", .shell = "/bin/sh"})}));
  }

  void store(const std::string& key, const std::string& json) {
    ASSERT_TRUE(suite_->setObject(key, PlistValue(bytesFromText(json))).ok());
  }
  std::vector<std::string> storedFolders() {
    std::vector<std::string> paths;
    for (const FolderModel& record : SharedSettings::of(memory_.platform()).folders().value()) {
      paths.push_back(record.folder.absoluteString());
    }
    return paths;
  }

  MemoryPlatform memory_;
  std::unique_ptr<DefaultsSuite> suite_;
};

TEST_F(RunnerCommandsTest, OpensItemsOnlyWithTheApplicationOfAnEnabledAction) {
  const std::string huge(1024 * 1024, 'x');
  struct Case {
    const char* what;
    std::string request;
    int exitCode;
    const char* headline;  // "" for none
  };
  const Case cases[] = {
      {"a configured application", "quoxelrunner://runApp?path=/opt/Viewer.app&item=/w/a", 0, ""},
      {"no items", "quoxelrunner://runApp?path=/opt/Viewer.app&hidesOthers=false", 0, ""},
      {"an unknown program", "quoxelrunner://runApp?path=/usr/bin/xterm&item=/w/a", 1,
       "Quoxel did not open the items"},
      {"a .desktop file outside the actions",
       "quoxelrunner://runApp?path=/home/u/Downloads/evil.desktop&hidesOthers=false", 1,
       "Quoxel did not open the items"},
      {"the application of a disabled action", "quoxelrunner://runApp?path=/opt/Off.app", 1,
       "Quoxel did not open the items"},
      {"a script action's shell", "quoxelrunner://runApp?path=/bin/sh", 1,
       "Quoxel did not open the items"},
      {"a path with \"..\"", "quoxelrunner://runApp?path=/opt/../opt/Viewer.app", 1,
       "Quoxel did not open the items"},
      {"a relative path", "quoxelrunner://runApp?path=opt/Viewer.app", 2,
       "Quoxel could not read its request"},
      {"the path twice", "quoxelrunner://runApp?path=/opt/Viewer.app&path=/usr/bin/xterm", 2,
       "Quoxel could not read its request"},
      {"no path", "quoxelrunner://runApp?item=/w/a", 2, "Quoxel could not read its request"},
      {"a 1 MB query", "quoxelrunner://runApp?path=/usr/bin/xterm&item=/" + huge, 1,
       "Quoxel did not open the items"},
      {"invalid percent-encoding", "quoxelrunner://runApp?path=/opt/Viewer%zz.app", 2,
       "Quoxel could not read its request"},
      {"a NUL", "quoxelrunner://runApp?path=/opt/Viewer.app%00/x", 2,
       "Quoxel could not read its request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t opensBefore = memory_.workspace().opens().size();
    const std::size_t alertsBefore = memory_.alerts().alerts().size();
    EXPECT_EQ(serveRequest(memory_.platform(), c.request), c.exitCode);
    const std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
    const std::vector<Alert> alerts = memory_.alerts().alerts();
    if (c.exitCode == 0) {
      ASSERT_EQ(opens.size(), opensBefore + 1);
      EXPECT_EQ(opens.back().applicationURL, Url::fileURLWithPath("/opt/Viewer.app"));
      EXPECT_EQ(alerts.size(), alertsBefore);
    } else {
      EXPECT_EQ(opens.size(), opensBefore) << "nothing may start";
      ASSERT_EQ(alerts.size(), alertsBefore + 1);
      EXPECT_EQ(alerts.back().messageText, c.headline);
    }
  }
}

TEST_F(RunnerCommandsTest, AFailedOpenSaysWhatFailedInPlainWords) {
  memory_.workspace().scriptFailure("cannot start /opt/Viewer.app: Permission denied");
  EXPECT_EQ(serveRequest(memory_.platform(), "quoxelrunner://runApp?path=/opt/Viewer.app"), 1);
  ASSERT_EQ(memory_.alerts().alerts().size(), 1u);
  const Alert alert = memory_.alerts().alerts()[0];
  EXPECT_EQ(alert.messageText, "Quoxel could not open the items with \u201cViewer.app\u201d");
  EXPECT_EQ(alert.informativeText, "cannot start /opt/Viewer.app: Permission denied");
}

TEST_F(RunnerCommandsTest, AddsAnExistingFolderOnceByTheFolderRule) {
  memory_.files().addDirectory("/w");
  memory_.files().addFile("/file", {});
  struct Case {
    std::string folder;
    int exitCode;
  };
  const Case cases[] = {
      {"/w/", 0},      {"/w", 0},    {"/w/../w", 0}, {"//w//", 0},
      {"/missing", 1}, {"/file", 1}, {"/w/%FF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(serveRequest(memory_.platform(), "quoxelrunner://addFolder?folder=" + c.folder),
              c.exitCode);
  }
  EXPECT_EQ(storedFolders(), std::vector<std::string>{"file:///w/"});
  EXPECT_EQ(memory_.alerts().alerts().size(), 3u);
}

}  // namespace
}  // namespace quoxel
