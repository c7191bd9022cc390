// What the settings window asks of the core besides edits: the "Try it" menu preview, and the setup
// state of the runner script and the file managers.
#include <gtest/gtest.h>

#include "frontends/settings/core/menu_preview.h"
#include "frontends/settings/core/setup_status.h"
#include "kit/quoxel_kit.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_image_service.h"
#include "platform/memory/memory_content_types.h"
#include "platform/memory/memory_extension_management.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_platform.h"

namespace quoxel::settings {
namespace {

// Checks what the settings window shows without editing: the preview of a context menu for given
// items, the reasons for actions left out of it, and the setup state of the runner script and the
// file managers. The preview tests store folders and actions as JSON in a memory platform's shared
// suite, and the core then reads them back from there. The setup tests plant a runner file or host
// statuses in the platform and compare the state or step worked out from them.
class MenuPreviewTest : public ::testing::Test {
 protected:
  // SetUp and not a constructor, because ASSERT macros return from the function and so cannot be
  // used in a constructor.
  void SetUp() override {
    std::unique_ptr<DefaultsSuite> suite =
        memory_.platform().defaults.initWithSuiteName(kSharedSuiteName);
    ASSERT_TRUE(
        suite->setObject("folders", bytesFromText(R"([{"folder":"file:///w/","isEnabled":true}])"))
            .ok());
    // Placed between the two enabled actions, so that the preview shows it neither appears nor
    // uses up a key: Viewer gets 1 and Count gets 2.
    ActionModel off({.name = "Off", .script = "true", .shell = "/bin/sh"});
    off.isEnabled = false;
    ASSERT_TRUE(
        suite
            ->setObject("actions",
                        bytesFromText(encodeActionList(
                            {ActionModel("/usr/bin/Viewer.app"), off,
                             ActionModel({.name = "Count", .script = "wc", .shell = "/bin/sh"})})))
            .ok());
  }
  MemoryPlatform memory_;
};

// Actions with conditions, and the items whose menu leaves them out, with the reason given.
TEST(MenuPreviewConditionsTest, TheMenuLeavesOutWhatTheConditionsRefuseAndSaysWhy) {
  // Builds a script action, creates its empty conditions and lets the callback fill them in.
  // "Anything" leaves them empty, which restricts nothing, so it shows for every item in a watched
  // folder.
  auto action = [](const char* name, const std::function<void(ActionConditions&)>& set) {
    ActionModel model({.name = name, .script = "true", .shell = "/bin/sh"});
    set(model.conditions.emplace());
    return model;
  };
  const std::vector<ActionModel> actions = {
      action("Convert to JPEG",
             [](auto& c) {
               // The entry with "!" takes away from the one before it: image/png passes,
               // image/jpeg does not, and text/plain matches no entry at all.
               c.mimeTypes = {"image/*", "!image/jpeg"};
             }),
      action("Compare", [](auto& c) { c.minItems = c.maxItems = 2; }),
      action("Copy Paths", [](auto& c) { c.requiredPrograms = {"xclip"}; }),
      action("Raw Photos",
             [](auto& c) {
               // Matching one of the patterns is enough for an item, but every item has to match.
               // IMG_1.png passes by the second pattern; b.jpg passes by neither, so the action is
               // left out for the pair.
               c.patterns = {"*.cr2", "IMG_*"};
             }),
      action("Anything", [](auto&) {}),
  };
  struct Case {
    const char* label;
    std::vector<PreviewItem> items;
    std::vector<std::string> shown;
    std::vector<LeftOutAction> leftOut;
  };
  // leftOut pairs a reason with its detail: the type, the number of items, the missing program or
  // the name that failed. For one file "Compare" gives "1", as it wants exactly two. The last case
  // is empty on both sides, since conditions are not reported for items outside the watched
  // folders.
  const Case cases[] = {
      {"a text file: the type named as the file manager gave it",
       {{"/w/notes.txt", "text/plain"}},
       {"Anything"},
       {{"Convert to JPEG", LeftOutReason::type, "text/plain"},
        {"Compare", LeftOutReason::itemCount, "1"},
        {"Copy Paths", LeftOutReason::program, "xclip"},
        {"Raw Photos", LeftOutReason::name, "notes.txt"}}},
      {"two pictures, one excluded by its type, the other by no pattern",
       {{"/w/IMG_1.png", "image/png"}, {"/w/b.jpg", ""}},
       {"Compare", "Anything"},
       {{"Convert to JPEG", LeftOutReason::type, "image/jpeg"},
        {"Copy Paths", LeftOutReason::program, "xclip"},
        {"Raw Photos", LeftOutReason::name, "b.jpg"}}},
      {"outside the watched folders: nothing to say", {{"/elsewhere/a.png", "image/png"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryPlatform memory;
    // The image/jpeg named as the detail in the second case comes from this registration.
    memory.contentTypes().setContentType("/w/b.jpg", "image/jpeg");
    std::unique_ptr<DefaultsSuite> suite =
        memory.platform().defaults.initWithSuiteName(kSharedSuiteName);
    ASSERT_TRUE(
        suite->setObject("folders", bytesFromText(R"([{"folder":"file:///w/","isEnabled":true}])"))
            .ok());
    ASSERT_TRUE(suite->setObject("actions", bytesFromText(encodeActionList(actions))).ok());
    EXPECT_EQ(actionsLeftOut(memory.platform(), c.items), c.leftOut);
    std::vector<std::string> shown;
    // Kept in a variable because the loop below walks over items that belong to this menu.
    const std::unique_ptr<Menu> menu = previewContextMenu(memory.platform(), c.items);
    for (const MenuItem& item : menu->items()) {
      // Counts script entries only, as the menu also holds entries that are not actions, such as
      // the one that opens the settings.
      if (item.command == MenuCommand::kOpenScript) shown.push_back(item.title);
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(MenuPreviewTest, AFileInAWatchedFolderGetsTheEnabledActionsWithTheirKeys) {
  EXPECT_TRUE(isInsideWatchedFolder(memory_.platform(), {{"/w/notes.txt", ""}}));
  std::unique_ptr<Menu> menu = previewContextMenu(memory_.platform(), {{"/w/notes.txt", ""}});
  // Two enabled actions and the settings entry that closes the menu.
  ASSERT_EQ(menu->items().size(), 3u);
  // The title is the file name of the application's path without its folder and extension.
  EXPECT_EQ(menu->items()[0].title, "Viewer");
  EXPECT_EQ(menu->items()[0].keyEquivalent, "1");
  EXPECT_EQ(menu->items()[0].command, MenuCommand::kOpenApplication);
  EXPECT_EQ(menu->items()[1].title, "Count");
  EXPECT_EQ(menu->items()[1].keyEquivalent, "2");
  EXPECT_EQ(menu->items()[1].command, MenuCommand::kOpenScript);
  EXPECT_EQ(menu->items()[2].command, MenuCommand::kPresentConfig);
}

TEST_F(MenuPreviewTest, AFileOutsideTheWatchedFoldersOnlyOffersToAddItsFolder) {
  EXPECT_FALSE(isInsideWatchedFolder(memory_.platform(), {{"/elsewhere/notes.txt", ""}}));
  std::unique_ptr<Menu> menu =
      previewContextMenu(memory_.platform(), {{"/elsewhere/notes.txt", ""}});
  // Fatal, because the next line reads the first item.
  ASSERT_FALSE(menu->items().empty());
  EXPECT_EQ(menu->items()[0].command, MenuCommand::kAddFolder);
  // Neither kind of action may show up, even though enabled ones are stored.
  for (const MenuItem& item : menu->items()) {
    EXPECT_NE(item.command, MenuCommand::kOpenScript);
    EXPECT_NE(item.command, MenuCommand::kOpenApplication);
  }
}

TEST(SetupStatusTest, TheRunnerStateFollowsTheKitsCheck) {
  struct Case {
    const char* label;
    std::function<void(MemoryFileSystem&, const std::string&)> plant;
    RunnerStatus::State expected;
  };
  const Case cases[] = {
      {"nothing there", [](MemoryFileSystem&, const std::string&) {},
       RunnerStatus::State::kMissing},
      {"installed",
       [](MemoryFileSystem& files, const std::string& path) {
         // The right text with execute permission: both are needed to count as installed.
         files.addFile(path, bytesFromText(QuoxelKit::runnerScript), 0755);
       },
       RunnerStatus::State::kInstalled},
      {"an older text: still runs, to be updated",
       [](MemoryFileSystem& files, const std::string& path) {
         files.addFile(path, bytesFromText("#!/bin/sh\n\"$@\"\necho done >/tmp/quoxel.log"), 0755);
       },
       RunnerStatus::State::kOutdated},
      {"permissions too low: removed by the check",
       [](MemoryFileSystem& files, const std::string& path) {
         // The text is right, but 0644 has no execute bit. The check deletes such a file, so what
         // remains to report is a missing runner.
         files.addFile(path, bytesFromText(QuoxelKit::runnerScript), 0644);
       },
       RunnerStatus::State::kMissing},
      {"cannot be removed",
       [](MemoryFileSystem& files, const std::string& path) {
         files.addFile(path, bytesFromText(QuoxelKit::runnerScript), 0600);
         // The same removal is made to fail here. The file stays in place but cannot be run, which
         // gives a state of its own.
         files.failOperation(MemoryFileSystem::Operation::kRemove, path);
       },
       RunnerStatus::State::kNotUsable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryPlatform memory;
    std::optional<Url> runner = QuoxelKit::runnerURL(memory.platform());
    ASSERT_TRUE(runner);
    // Creates the folder in every case, so the states differ only by the file planted in it.
    memory.files().addDirectory(runner->deletingLastPathComponent().path());
    c.plant(memory.files(), runner->path());
    // Asking for the status can change the disk, since the check removes a runner with too few
    // permissions.
    RunnerStatus status = runnerStatus(memory.platform());
    EXPECT_EQ(status.state, c.expected);
    // The path is given in every state, also when no file is there.
    EXPECT_EQ(status.path, runner->path());
  }
  MemoryPlatform none;
  // Without a scripts folder there is no place for a runner, which is told apart from a runner
  // that is merely missing.
  none.files().setApplicationScriptsPath(std::nullopt);
  EXPECT_EQ(runnerStatus(none.platform()).state, RunnerStatus::State::kNoScriptsFolder);
}

TEST(SetupStatusTest, EachFileManagerGetsTheStepItNeeds) {
  MemoryPlatform memory;
  // The two flags decide the step: both false asks to install, only the first true asks to enable,
  // and both true leaves a restart.
  memory.extensionManagement().setHostStatuses({
      {"nautilus", false, false, "", {"nautilus", "-q"}},
      {"nemo", true, false, "Nemo: enable Quoxel in Edit > Plugins.", {"nemo", "-q"}},
      {"thunar", true, true},
  });
  std::vector<FileManagerSetup> setups = fileManagerSetup(memory.platform());
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_EQ(setups[0].step, FileManagerSetup::Step::kInstallModule);
  EXPECT_EQ(setups[1].step, FileManagerSetup::Step::kEnableModule);
  // The hint passes through unchanged from the host status to the setup entry.
  EXPECT_EQ(setups[1].host.settingsHint, "Nemo: enable Quoxel in Edit > Plugins.");
  EXPECT_EQ(setups[2].step, FileManagerSetup::Step::kRestart);
  EXPECT_EQ(setups[2].host.host, "thunar");
}

}  // namespace
}  // namespace quoxel::settings
