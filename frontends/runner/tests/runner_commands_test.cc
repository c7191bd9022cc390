// What the runner does with a request, over the memory platform: any link from anywhere reaches
// it, so it opens items only with an application the user configured.
#include "frontends/runner/core/runner_commands.h"

#include <gtest/gtest.h>

#include "base/url_components.h"
#include "model/folder_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_open_panel.h"
#include "platform/memory/memory_platform.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

// Each test starts from the same stored settings: three actions and three watched folders as JSON
// in the shared suite, with a few files to point requests at. gtest builds a new fixture for each
// test, so a list overwritten with store does not reach the next test.
class RunnerCommandsTest : public ::testing::Test {
 protected:
  RunnerCommandsTest() : suite_(memory_.defaults().initWithSuiteName(kSharedSuiteName)) {
    // Of the three actions only the first may open items: the second is disabled and the third is
    // a script, whose shell is not an application to open with.
    ActionModel off("/opt/Off.app");
    off.isEnabled = false;
    store("actions",
          encodeActionList({ActionModel("/opt/Viewer.app"), off,
                            ActionModel({.name = "S", .script = "true", .shell = "/bin/sh"})}));
    store("folders", encodeFolderList({FolderModel(Url::fileURLWithPath("/w/"), true),
                                       FolderModel(Url::fileURLWithPath("/off/"), false),
                                       FolderModel(Url::fileURLWithPath("/linked/"), true)}));
    // One file for each situation: /w/a lies in an enabled folder, /off/a in a disabled one,
    // /etc/shadow in none, and /real/a is in a watched folder only by way of the link /linked.
    memory_.files().addFile("/w/a", {});
    memory_.files().addFile("/off/a", {});
    memory_.files().addFile("/etc/shadow", {});
    memory_.files().addFile("/real/a", {});
    memory_.files().addSymlink("/linked", "/real");
  }

  // ASSERT_TRUE needs a function that returns void. A failure leaves this helper alone; the caller
  // goes on with the old setting, but the test is marked as failed.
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

  // Must stay declared before suite_: members are initialised in this order, and suite_ is
  // obtained from memory_.
  MemoryPlatform memory_;
  std::unique_ptr<DefaultsSuite> suite_;
};

TEST_F(RunnerCommandsTest, OpensItemsOnlyWithTheApplicationOfAnEnabledAction) {
  // 1,048,576 characters. The request using it still has to be parsed to its end: it is refused
  // for its program with exit code 1, not as unreadable with 2.
  const std::string huge(1024 * 1024, 'x');
  struct Case {
    const char* what;
    std::string request;
    int exitCode;
    const char* headline;  // "" for none
  };
  // Exit code 0 means opened, 1 a request that was understood but refused or failed, 2 one that
  // could not be read. So "/opt/../opt/Viewer.app" gives 1, since it is absolute but not the
  // configured spelling, while "opt/Viewer.app" gives 2.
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
    // The cases share one platform whose lists of opens and alerts keep growing, so each case is
    // judged by what it adds to them.
    const std::size_t opensBefore = memory_.workspace().opens().size();
    const std::size_t alertsBefore = memory_.alerts().alerts().size();
    EXPECT_EQ(serveRequest(memory_.platform(), c.request), c.exitCode);
    const std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
    const std::vector<Alert> alerts = memory_.alerts().alerts();
    if (c.exitCode == 0) {
      // An ASSERT rather than an EXPECT, because back() on an empty vector is undefined.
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

TEST_F(RunnerCommandsTest, OpensOnlyItemsInAnEnabledWatchedFolderOnceLinksAreResolved) {
  memory_.files().addSymlink("/w/shadow", "/etc/shadow");
  // Resolves to the root folder, the parent of /w. So /w/up/etc/shadow begins with /w/ but names
  // /etc/shadow, which a comparison of the text alone would let through.
  memory_.files().addSymlink("/w/up", "..");
  memory_.files().addSymlink("/elsewhere/to-a", "/w/a");
  memory_.files().addSymlink("/w/dangling", "/etc/new");
  // A missing last name is accepted when its parent exists in a watched folder, as /w/new does.
  // With the parent missing too (/w/gone/new), or a link whose target is missing (/w/dangling),
  // there is nothing to resolve and the item is refused.
  const struct {
    const char* item;
    const char* says;  // nullptr: opened
  } cases[] = {
      {"/w/a", nullptr},
      {"/w/./a", nullptr},
      {"/elsewhere/to-a", nullptr},  // a link from outside to an item inside
      {"/linked/a", nullptr},        // a watched folder that is itself a link
      {"/etc/shadow", "is not in a folder Quoxel watches"},
      {"/w/../etc/shadow", "is not in a folder Quoxel watches"},
      {"/w/up/etc/shadow", "is not in a folder Quoxel watches"},
      {"/w/shadow", "is not in a folder Quoxel watches"},
      {"/off/a", "is not in a folder Quoxel watches"},
      {"/w/new", nullptr},  // an item the application may make
      {"/w/up/etc/new", "is not in a folder Quoxel watches"},
      {"/w/gone/new", "cannot be found"},
      {"/w/dangling", "cannot be found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const std::size_t opensBefore = memory_.workspace().opens().size();
    // Every request names /w/a first, so a refused second item must stop the whole request and not
    // just drop out of it.
    const int exitCode = serveRequest(
        memory_.platform(),
        std::string("quoxelrunner://runApp?path=/opt/Viewer.app&item=/w/a&item=") + c.item);
    if (c.says == nullptr) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(memory_.workspace().opens().size(), opensBefore + 1);
      continue;
    }
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(memory_.workspace().opens().size(), opensBefore) << "not even the item inside";
    ASSERT_FALSE(memory_.alerts().alerts().empty());
    const Alert alert = memory_.alerts().alerts().back();
    EXPECT_EQ(alert.messageText, "Quoxel did not open the items");
    EXPECT_NE(alert.informativeText.find(std::string("\u201c") + c.item), std::string::npos)
        << alert.informativeText;
    EXPECT_NE(alert.informativeText.find(c.says), std::string::npos) << alert.informativeText;
  }
  // The folders are read at the time of the request.
  store("folders", encodeFolderList({}));
  // The same item was accepted in every successful case above and only the stored list has
  // changed, so the refusal can come from nothing else.
  EXPECT_EQ(
      serveRequest(memory_.platform(), "quoxelrunner://runApp?path=/opt/Viewer.app&item=/w/a"), 1);
}

TEST_F(RunnerCommandsTest, AFailedOpenSaysWhatFailedInPlainWords) {
  // The application belongs to an enabled action and no item is named, so the request passes the
  // checks and the error comes from the open itself.
  memory_.workspace().scriptFailure("cannot start /opt/Viewer.app: Permission denied");
  EXPECT_EQ(serveRequest(memory_.platform(), "quoxelrunner://runApp?path=/opt/Viewer.app"), 1);
  ASSERT_EQ(memory_.alerts().alerts().size(), 1u);
  const Alert alert = memory_.alerts().alerts()[0];
  // The headline gives only the last part of the application's path; the workspace's own error
  // follows unchanged as the text.
  EXPECT_EQ(alert.messageText, "Quoxel could not open the items with \u201cViewer.app\u201d");
  EXPECT_EQ(alert.informativeText, "cannot start /opt/Viewer.app: Permission denied");
}

TEST_F(RunnerCommandsTest, AddsAnExistingFolderOnceByTheFolderRule) {
  store("folders", encodeFolderList({}));
  // The response counts the alert's buttons from 0, and the buttons are "Cancel" and "Add Folder".
  memory_.alerts().setResponse(1);  // the user agrees to each
  memory_.files().addDirectory("/w");
  memory_.files().addFile("/file", {});
  struct Case {
    std::string folder;
    int exitCode;
  };
  // The first four spellings all come down to /w, so they succeed but leave one record between
  // them. The last three name nothing, a plain file and a name made of the byte 0xFF that does not
  // exist; each is a failure (1), not an unreadable request (2).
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
  // Questions asked before adding land in the same list of alerts, so failures are picked out by
  // their headline: one for each of the three folders that cannot be added.
  int failures = 0;
  for (const Alert& alert : memory_.alerts().alerts()) {
    failures += alert.messageText == "Quoxel could not add the folder";
  }
  EXPECT_EQ(failures, 3);
}

TEST_F(RunnerCommandsTest, AFolderFromALinkWithoutProofIsAddedOnlyWhenTheUserAgrees) {
  store("folders", encodeFolderList({}));
  memory_.files().addDirectory("/x");
  const std::string request = "quoxelrunner://addFolder?folder=/x/";
  // BEEF is in the right place but holds a request for /w. CAFE holds the right text but lies in
  // /tmp, and F00D is a link in the private folder that leads to CAFE.
  const std::string proofFolder = std::string(MemoryFileSystem::kTemporaryDirectory);
  memory_.files().addFile(proofFolder + "/runner-proof-BEEF",
                          bytesFromText("quoxelrunner://addFolder?folder=/w"), 0600);
  memory_.files().addFile("/tmp/runner-proof-CAFE", bytesFromText(request), 0600);
  memory_.files().addSymlink(proofFolder + "/runner-proof-F00D", "/tmp/runner-proof-CAFE");
  // None of these is an error in itself. A proof that does not hold counts as no proof, so the
  // user is asked.
  const struct {
    const char* what;
    std::string request;
  } unproven[] = {
      {"no proof", request},
      {"a proof nobody wrote", request + "&proof=1234"},
      {"the proof of another request", request + "&proof=BEEF"},
      {"a proof outside the private folder", request + "&proof=../../runner-proof-CAFE"},
      {"a proof behind a link", request + "&proof=F00D"},
  };
  for (int answer : {0, 1}) {
    memory_.alerts().setResponse(answer);
    for (const auto& c : unproven) {
      SCOPED_TRACE(std::string(c.what) + (answer == 1 ? ", agreed" : ", cancelled"));
      // Emptied for each case, or the folder added by the case before would already be there and
      // hide what this one does.
      store("folders", encodeFolderList({}));
      const std::size_t alertsBefore = memory_.alerts().alerts().size();
      EXPECT_EQ(serveRequest(memory_.platform(), c.request), answer == 1 ? 0 : 1);
      EXPECT_EQ(storedFolders(),
                answer == 1 ? std::vector<std::string>{"file:///x/"} : std::vector<std::string>{});
      ASSERT_EQ(memory_.alerts().alerts().size(), alertsBefore + 1) << "asked once, and only that";
      const Alert asked = memory_.alerts().alerts().back();
      // The request says /x/, but the question shows the folder without its trailing slash.
      EXPECT_EQ(asked.messageText, "Add \u201c/x\u201d to the watched folders?");
      EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Cancel", "Add Folder"}));
    }
  }
  // Taking a proof removes its file, so neither the "../" token nor the link may have led the
  // runner to take this one.
  EXPECT_TRUE(memory_.files().fileExistsAtPath("/tmp/runner-proof-CAFE"));
  // A parameter given twice makes the request unreadable, as a second path does for runApp.
  EXPECT_EQ(serveRequest(memory_.platform(), request + "&proof=1&proof=2"), 2);
  // A folder chosen in the panel is not asked about again.
  memory_.alerts().setResponse(0);
  // The alert response is now Cancel, so a needless question would leave the folder out and fail
  // the checks below.
  memory_.openPanel().setAnswer(kModalResponseOK, Url::fileURLWithPath("/x/"));
  store("folders", encodeFolderList({}));
  const std::size_t alertsBefore = memory_.alerts().alerts().size();
  EXPECT_EQ(serveRequest(memory_.platform(), "quoxelrunner://addFolder"), 0);
  EXPECT_EQ(storedFolders(), std::vector<std::string>{"file:///x/"});
  EXPECT_EQ(memory_.alerts().alerts().size(), alertsBefore);
}

}  // namespace
}  // namespace quoxel
