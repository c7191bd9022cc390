// The settings window's model: every change is a locked list edit with its notification, edits
// find their records in what is stored at that moment, and undo takes changes back.
#include "frontends/settings/core/settings_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/tests/temp_folder.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_program_checks.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/memory/memory_platform.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel::settings {
namespace {

// Drives the settings editor against an in-memory platform and compares three things after its
// edits: what is stored, what the editor's snapshot shows, and which notifications went out. A
// second handle on the same suite plays another program, so the tests can change a list behind the
// editor's back. Records are found by uuid or folder URL, never by a remembered position. The
// tests also cover undo, imports and refused edits, and the last one swaps in file-backed defaults
// to see that an unreadable file stays untouched.
std::vector<std::string> pathsOf(const std::vector<FolderModel>& folders) {
  std::vector<std::string> paths;
  for (const FolderModel& folder : folders) {
    paths.push_back(folder.folder.path() + (folder.isEnabled ? "" : " (off)"));
  }
  return paths;
}

// Marks disabled records in the text, so one comparison of strings covers order, names and the
// enabled state together.
std::vector<std::string> namesOf(const std::vector<ActionModel>& actions) {
  std::vector<std::string> names;
  for (const ActionModel& action : actions) {
    names.push_back(action.name + (action.isEnabled ? "" : " (off)"));
  }
  return names;
}

ActionModel script(const std::string& name) {
  return ActionModel({.name = name, .script = "echo " + name, .shell = "/bin/sh"});
}

// Each test gets its own instance, so lists, notifications and undo history start empty every
// time.
class SettingsEditorTest : public ::testing::Test {
 protected:
  SettingsEditorTest() {
    // The folders must exist before a test adds them, because addFolders refuses a path that is
    // not a folder.
    for (const char* path : {"/w/a", "/w/b", "/w/c"}) memory_.files().addDirectory(path);
  }

  // What another program (the command, the runner) stores meanwhile, through its own handle.
  void storeElsewhere(std::string_view key, const std::string& json) {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_TRUE(otherWriter_->setObject(key, bytesFromText(json)).ok());
  }
  // Reads through SharedSettings and not through the editor, so a stale snapshot cannot hide a
  // difference from what is stored.
  std::vector<FolderModel> storedFolders() {
    return SharedSettings::of(memory_.platform()).folders().value();
  }
  std::vector<ActionModel> storedActions() {
    return SharedSettings::of(memory_.platform()).actions().value();
  }
  std::vector<std::string> posted() {
    // Waits for delivery first. Otherwise a count taken right after an edit could miss the
    // notification it caused.
    memory_.notifications().waitUntilDelivered();
    return memory_.notifications().postedNames();
  }

  // Must stay declared before otherWriter_, whose initialiser opens the suite from this platform.
  // Members are initialised in the order they are declared.
  MemoryPlatform memory_;
  std::unique_ptr<ProgramChecks> programs_ = makeLinuxProgramChecks();
  std::unique_ptr<DefaultsSuite> otherWriter_ =
      memory_.platform().defaults.initWithSuiteName(kSharedSuiteName);
};

TEST_F(SettingsEditorTest, EveryChangeIsStoredAndAnnouncedByItsList) {
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.addFolders({"/w/a", "/w/b"}).saved);
  ASSERT_TRUE(editor.addAction(script("A")).saved);
  ASSERT_TRUE(editor.addAction(script("B")).saved);
  // The uuids are taken now because later cases move and rename the actions. Positions would then
  // point at other records.
  const std::string a = editor.snapshot().actions[0].uuid();
  const std::string b = editor.snapshot().actions[1].uuid();
  const std::size_t before = posted().size();

  struct Case {
    const char* label;
    std::function<EditResult()> change;
    const char* notification;
    std::vector<std::string> folders;
    std::vector<std::string> actions;
  };
  // The cases build on each other: each expected list is the state left by the previous case plus
  // one change. Reordering or dropping a case breaks those after it.
  const Case cases[] = {
      {"disable a folder",
       [&] { return editor.setFolderEnabled(Url::fileURLWithPath("/w/b/"), false); },
       "FolderDidUpdate",
       {"/w/a", "/w/b (off)"},
       {"A", "B"}},
      {"move a folder up",
       [&] { return editor.moveFolder(Url::fileURLWithPath("/w/b/"), 0); },
       "FolderDidUpdate",
       {"/w/b (off)", "/w/a"},
       {"A", "B"}},
      {"remove a folder",
       [&] { return editor.removeFolder(Url::fileURLWithPath("/w/a/")); },
       "FolderDidUpdate",
       {"/w/b (off)"},
       {"A", "B"}},
      {"disable an action",
       [&] { return editor.setActionEnabled(a, false); },
       "ActionDidUpdate",
       {"/w/b (off)"},
       {"A (off)", "B"}},
      {"move an action down",
       [&] { return editor.moveAction(a, 1); },
       "ActionDidUpdate",
       {"/w/b (off)"},
       {"B", "A (off)"}},
      {"rename an action",
       [&] {
         // After the move this is B, no longer A. The copy keeps B's uuid, which is how
         // replaceAction finds the record and why the next case can still remove "Bee" by b.
         ActionModel renamed = editor.snapshot().actions[0];
         renamed.name = "Bee";
         return editor.replaceAction(renamed);
       },
       "ActionDidUpdate",
       {"/w/b (off)"},
       {"Bee", "A (off)"}},
      {"remove an action",
       [&] { return editor.removeAction(b); },
       "ActionDidUpdate",
       {"/w/b (off)"},
       {"A (off)"}},
      {"an option",
       [&] { return editor.setCollapseContextMenu(true); },
       "ActionDidUpdate",
       {"/w/b (off)"},
       {"A (off)"}},
  };
  // Counts the notifications so far. Every case must add exactly one, so a change announced twice
  // fails as well as a silent one.
  std::size_t seen = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EditResult result = c.change();
    EXPECT_TRUE(result.saved) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(pathsOf(storedFolders()), c.folders);
    EXPECT_EQ(namesOf(storedActions()), c.actions);
    EXPECT_EQ(pathsOf(editor.snapshot().folders), c.folders) << "the window shows what is stored";
    std::vector<std::string> names = posted();
    // Fatal on purpose: it stops before names.back() could be called on an empty list.
    ASSERT_EQ(names.size(), seen + 1);
    EXPECT_EQ(names.back(), c.notification);
    seen = names.size();
  }
  EXPECT_TRUE(SharedSettings::of(memory_.platform()).collapseContextMenu().value());
  EXPECT_TRUE(editor.snapshot().collapseContextMenu);
}

TEST_F(SettingsEditorTest, EditsFindTheirRecordInWhatIsStoredNow) {
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.addAction(script("A")).saved);
  ASSERT_TRUE(editor.addAction(script("B")).saved);
  // Copies taken from the snapshot carry the uuids, so the lists written elsewhere below hold the
  // same records and not lookalikes.
  const ActionModel a = editor.snapshot().actions[0];
  const ActionModel b = editor.snapshot().actions[1];
  // The command reorders the list and adds an action while the window shows the old order.
  storeElsewhere("actions", encodeActionList({b, script("C"), a}));

  // The snapshot still has A at position 0, where the stored list now has B. An edit by position
  // would disable B; by uuid it reaches A at position 2 and leaves the C added meanwhile in place.
  ASSERT_TRUE(editor.setActionEnabled(a.uuid(), false).saved);
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"B", "C", "A (off)"}));

  // A record removed elsewhere is not brought back by an edit of it.
  storeElsewhere("actions", encodeActionList({b}));
  EditResult result = editor.setActionEnabled(a.uuid(), true);
  EXPECT_FALSE(result.saved);
  EXPECT_NE(result.message.find("no longer in the list"), std::string::npos);
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"B"}));
  // The refused edit still refreshes the window: A was in the snapshot before and is gone now.
  EXPECT_EQ(namesOf(editor.snapshot().actions), (std::vector<std::string>{"B"}));
}

TEST_F(SettingsEditorTest, AddingFoldersTakesSeveralSkipsKnownOnesAndRefusesMissingOnes) {
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.addFolders({"/w/a"}).saved);
  // One call mixes a known folder with two new ones. "/w/a/" is skipped as the stored "/w/a",
  // "/w/./b" loses its dot, and the call saves because something was left to add.
  EXPECT_TRUE(editor.addFolders({"/w/a/", "/w/./b", "/w/c"}).saved) << "known in any spelling";
  EXPECT_EQ(pathsOf(storedFolders()), (std::vector<std::string>{"/w/a", "/w/b", "/w/c"}));
  // The stored URL is the cleaned form with a trailing slash, whatever spelling was passed in.
  EXPECT_EQ(storedFolders()[1].folder.absoluteString(), "file:///w/b/");

  struct Case {
    const char* label;
    std::vector<std::string> paths;
    const char* messagePart;
  };
  // Each of these calls fails as a whole with its own message, and the list stays at the three
  // folders stored above.
  const Case refused[] = {
      {"all known", {"/w/a", "/w/c"}, "in the list already"},
      {"one missing", {"/w/missing", "/w/b"}, "/w/missing\u201d is not a folder"},
      {"relative", {"w/a"}, "is not an absolute path"},
      {"not UTF-8", {"/w/\xff"}, "is not valid UTF-8 text"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.label);
    EditResult result = editor.addFolders(c.paths);
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.message.find(c.messagePart), std::string::npos) << result.message;
    EXPECT_EQ(storedFolders().size(), 3u);
  }
}

TEST_F(SettingsEditorTest, ReorderingDecidesTheKeysOfTheEnabledActions) {
  std::vector<ActionModel> actions;
  for (int i = 0; i < 11; ++i) actions.push_back(script(std::string(1, char('a' + i))));
  // With b disabled the keys run a=1, c=2 and so on to j=9. A disabled action gets no key and uses
  // none up, and k, the tenth enabled one, is left without.
  actions[1].isEnabled = false;
  EXPECT_EQ(actionKeyEquivalents(actions),
            (std::vector<std::string>{"1", "", "2", "3", "4", "5", "6", "7", "8", "9", ""}));

  storeElsewhere("actions", encodeActionList(actions));
  SettingsEditor editor(memory_.platform(), *programs_);
  // The last action moves to the top: it takes key 1, the tenth enabled one loses its key.
  ASSERT_TRUE(editor.moveAction(actions[10].uuid(), 0).saved);
  // The order is now k, a, b, c to j: k=1, a=2, b none, c=3 up to i=9, and j has lost its key.
  std::vector<std::string> keys = actionKeyEquivalents(editor.snapshot().actions);
  EXPECT_EQ(editor.snapshot().actions[0].name, "k");
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "", "3", "4", "5", "6", "7", "8", "9", ""}));
}

TEST_F(SettingsEditorTest, UndoTakesBackChangesInReverseOrderAndKeepsChangesMadeElsewhere) {
  SettingsEditor editor(memory_.platform(), *programs_);
  EXPECT_FALSE(editor.canUndo());
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(editor.addAction(script(name)).saved);
  ASSERT_TRUE(editor.addFolders({"/w/a", "/w/b"}).saved);
  // The records before any of the edits to be undone. Their uuids address the edits below, and
  // start[1] is what the removed action must equal once it is back.
  const std::vector<ActionModel> start = editor.snapshot().actions;

  // The actions go from A, B, C to A (off), B, C, then C, A (off), B, and last C, A (off). These
  // five edits are what the five steps below take back, newest first.
  ASSERT_TRUE(editor.setActionEnabled(start[0].uuid(), false).saved);
  ASSERT_TRUE(editor.moveAction(start[2].uuid(), 0).saved);
  ASSERT_TRUE(editor.removeAction(start[1].uuid()).saved);
  ASSERT_TRUE(editor.removeFolder(Url::fileURLWithPath("/w/a/")).saved);
  ASSERT_TRUE(editor.setShowQuoxel(false).saved);
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"C", "A (off)"}));
  // Meanwhile the command adds an action at the end.
  std::vector<ActionModel> withD = storedActions();
  // Written through the other handle, so it is no entry in the editor's undo history, and D must
  // survive every undo that follows.
  withD.push_back(script("D"));
  storeElsewhere("actions", encodeActionList(withD));

  struct Step {
    std::vector<std::string> folders;
    std::vector<std::string> actions;
    bool showQuoxel;
  };
  // Each step undoes one edit in the list as it is now, not by putting an old list back. B returns
  // between A (off) and D, and C moves back behind B but stays ahead of D.
  const Step steps[] = {
      {{"/w/b"}, {"C", "A (off)", "D"}, true},
      {{"/w/a", "/w/b"}, {"C", "A (off)", "D"}, true},
      {{"/w/a", "/w/b"}, {"C", "A (off)", "B", "D"}, true},
      {{"/w/a", "/w/b"}, {"A (off)", "B", "C", "D"}, true},
      {{"/w/a", "/w/b"}, {"A", "B", "C", "D"}, true},
  };
  for (const Step& step : steps) {
    // Checked before each undo, so a history that runs out early fails here and not in a
    // comparison of lists.
    ASSERT_TRUE(editor.canUndo());
    EditResult result = editor.undo();
    ASSERT_TRUE(result.saved) << result.message;
    EXPECT_EQ(pathsOf(storedFolders()), step.folders);
    EXPECT_EQ(namesOf(storedActions()), step.actions);
    EXPECT_EQ(SharedSettings::of(memory_.platform()).showQuoxel().value(), step.showQuoxel);
  }
  EXPECT_EQ(storedActions()[1], start[1]) << "a removed action returns whole, uuid and all";
  // Then the two folders and three actions added first.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(editor.undo().saved);
  EXPECT_TRUE(storedFolders().empty());
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"D"}));
  EXPECT_FALSE(editor.canUndo());
  // An undo with an empty history reports that nothing was saved.
  EXPECT_FALSE(editor.undo().saved);
}

TEST_F(SettingsEditorTest, UndoingAnOptionRestoresWhatWasStoredExactly) {
  // Stored as JSON data (which readers also accept), not as a boolean.
  storeElsewhere("showQuoxel", "false");
  SettingsEditor editor(memory_.platform(), *programs_);
  EXPECT_FALSE(editor.snapshot().showQuoxel);
  ASSERT_TRUE(editor.setShowQuoxel(true).saved);
  EXPECT_TRUE(editor.snapshot().showQuoxel);
  ASSERT_TRUE(editor.undo().saved);
  EXPECT_FALSE(editor.snapshot().showQuoxel);
  // Read through the raw handle, since SharedSettings would give the same false for a boolean and
  // for JSON data. Only the stored type shows that undo put the original value back.
  std::optional<PlistValue> stored = otherWriter_->objectForKey("showQuoxel");
  // Stops the test before the next line would dereference a missing value or one of another type.
  ASSERT_TRUE(stored && stored->get<PlistData>());
  EXPECT_EQ(textView(*stored->get<PlistData>()->bytes), "false");
}

TEST_F(SettingsEditorTest, ReloadSeesChangesMadeElsewhere) {
  SettingsEditor editor(memory_.platform(), *programs_);
  // reload answers whether the snapshot changed, not whether reading worked.
  EXPECT_FALSE(editor.reload()) << "nothing changed";
  storeElsewhere("folders", R"([{"folder":"file:///w/c/","isEnabled":true}])");
  EXPECT_TRUE(editor.reload());
  EXPECT_EQ(pathsOf(editor.snapshot().folders), (std::vector<std::string>{"/w/c"}));
  // folderExists depends on the disk and not on the list: the fixture created "/w/c", while
  // "/w/gone" was never made.
  EXPECT_TRUE(editor.folderExists(editor.snapshot().folders[0]));
  EXPECT_FALSE(editor.folderExists(FolderModel(Url::fileURLWithPath("/w/gone/"), true)));
  // The first reload has already taken the change in, so a second one finds nothing new.
  EXPECT_FALSE(editor.reload());
}

TEST_F(SettingsEditorTest, AChangeThatCannotBeAnnouncedIsSavedAndSaysSo) {
  SettingsEditor editor(memory_.platform(), *programs_);
  // Switched off only after the editor is built, so the edit itself is what meets the missing
  // notification service.
  memory_.notifications().setAvailable(false);
  EditResult result = editor.addFolders({"/w/a"});
  // Saved and a message can go together: the message here is a warning, and the folder stays
  // stored. Callers must not take a non-empty message for a failure.
  EXPECT_TRUE(result.saved);
  EXPECT_NE(result.message.find("running file managers were not told (FolderDidUpdate)"),
            std::string::npos)
      << result.message;
  EXPECT_EQ(storedFolders().size(), 1u);
}

TEST_F(SettingsEditorTest, AListThatCannotBeReadIsShownAsAnErrorAndNeverOverwritten) {
  // isEnabled is the number 1 and not a boolean, which is enough to make the whole list
  // unreadable.
  const std::string broken = R"([{"folder":"file:///w/a/","isEnabled":1}])";
  storeElsewhere("folders", broken);
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.snapshot().readError);
  EXPECT_NE(editor.snapshot().readError->find("\"folders\" list cannot be read"),
            std::string::npos);
  EXPECT_TRUE(editor.snapshot().folders.empty()) << "shown as the extension reads it";

  EditResult result = editor.addFolders({"/w/b"});
  EXPECT_FALSE(result.saved);
  // Compared as raw text, so even a rewrite with the same meaning would fail.
  EXPECT_EQ(textView(*otherWriter_->dataForKey("folders")), broken);
  EXPECT_TRUE(editor.addAction(script("A")).saved) << "the other list can still be edited";
}

// The window stores actions by the command's rules: a rename to a name another action has is
// refused, as one the store would not keep; nothing is stored and nothing is announced.
TEST_F(SettingsEditorTest, ARenameTheCommandRefusesIsRefusedHereToo) {
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.addAction(script("A")).saved);
  ASSERT_TRUE(editor.addAction(script("B")).saved);
  const std::size_t before = posted().size();
  // Both names go to the second action, B. "A" clashes with the first action, and 2000 characters
  // are over the limit of 1024.
  for (const auto& [name, says] :
       {std::pair<std::string, const char*>{"A", "another action is named A"},
        {std::string(2000, 'x'), "at most 1024"}}) {
    // A fresh copy each time round. The refused rename left the snapshot alone, so this is B
    // again.
    ActionModel renamed = editor.snapshot().actions[1];
    renamed.name = name;
    EditResult result = editor.replaceAction(renamed);
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.message.find(says), std::string::npos) << result.message;
  }
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"A", "B"}));
  // A refused edit must not announce anything, or file managers would reload for no change.
  EXPECT_EQ(posted().size(), before);
}

// Application actions as the window makes them, from .desktop files on disk: added, renamed and
// given an icon, each stored exactly; a path that is not UTF-8 is refused and nothing is stored.
TEST_F(SettingsEditorTest, ApplicationActionsFromDesktopFilesAreAddedAndEdited) {
  TempFolder applications;
  const std::filesystem::path desktop =
      applications.path() / "share" / "applications" / "org.xfce.mousepad.desktop";
  writeFile(desktop, "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %F\n");
  // Spaces, an accented letter and a curly apostrophe are valid in a path and must come through
  // storing unchanged.
  const std::filesystem::path accented =
      applications.path() / "share" / "applications" / "Zoë’s ImageMagick viewer.desktop";
  writeFile(accented, "[Desktop Entry]\nType=Application\nName=Display\nExec=display %f\n");

  SettingsEditor editor(memory_.platform(), *programs_);
  for (const std::filesystem::path& path : {desktop, accented}) {
    ActionModel added(path.string());
    ASSERT_TRUE(editor.addAction(added).saved) << path;
    // Copied from the added action so that it keeps the uuid, by which replaceAction finds the
    // record to change.
    ActionModel edited = added;
    edited.name = "Open in " + path.stem().string();
    // The first byte, 0x89, is not valid UTF-8 text at the start of a string, so the icon has to
    // be kept as bytes to compare equal below.
    edited.icon = bytesFromText("\x89PNG not checked here");
    EditResult replaced = editor.replaceAction(edited);
    ASSERT_TRUE(replaced.saved) << replaced.message;
    EXPECT_EQ(storedActions().back(), edited);
  }
  ASSERT_EQ(storedActions().size(), 2u);

  // The hex escape ends at the dot, which leaves the single byte 0xE9 in the name. In UTF-8 that
  // byte needs continuation bytes after it, and a dot is not one.
  ActionModel notUtf8((applications.path() / "caf\xe9.desktop").string());
  EditResult refused = editor.addAction(notUtf8);
  EXPECT_FALSE(refused.saved);
  EXPECT_NE(refused.message.find("UTF-8"), std::string::npos) << refused.message;
  EXPECT_EQ(storedActions().size(), 2u);
}

// The real settings file: one the writer cannot read whole is reported and left as it is.
TEST_F(SettingsEditorTest, AnImportAddsOrUpdatesByItsSourceAndUndoTakesItAllBack) {
  // All sources share one format and file, so only the id tells them apart, as with several
  // actions kept in a single file.
  auto imported = [](const std::string& id, const std::string& script) {
    ActionModel action({.name = id, .script = script, .shell = "/bin/sh"});
    ImportedFrom source;
    source.format = "thunar";
    source.file = "/home/u/.config/Thunar/uca.xml";
    source.id = id;
    action.importedFrom = source;
    return action;
  };
  SettingsEditor editor(memory_.platform(), *programs_);
  ASSERT_TRUE(editor.addAction(script("Own")).saved);
  std::vector<ImportChange> changes;
  ASSERT_TRUE(
      editor.importActions({imported("a", "echo a"), imported("b", "echo b")}, changes).saved);
  EXPECT_EQ(changes, (std::vector<ImportChange>{ImportChange::added, ImportChange::added}));
  // Position 1, because "Own" was added first and imports are appended after it.
  const std::string a = editor.snapshot().actions[1].uuid();
  // An edit between the two imports, to show that the second one changes only its own records:
  // "Own" is still off afterwards.
  ASSERT_TRUE(editor.setActionEnabled(editor.snapshot().actions[0].uuid(), false).saved);

  // A second import of the same sources updates in place and duplicates nothing.
  ASSERT_TRUE(
      editor.importActions({imported("a", "echo A"), imported("b", "echo b")}, changes).saved);
  // Only the script of "a" differs, from "echo a" to "echo A". The answers come in the order the
  // actions were passed.
  EXPECT_EQ(changes, (std::vector<ImportChange>{ImportChange::updated, ImportChange::unchanged}));
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"Own (off)", "a", "b"}));
  // An update keeps the stored uuid even though the incoming record was built anew.
  EXPECT_EQ(storedActions()[1].uuid(), a);
  EXPECT_EQ(storedActions()[1].script, "echo A");

  // Nothing new: nothing stored, and said so.
  EditResult same = editor.importActions({imported("b", "echo b")}, changes);
  // Not saved here means there was nothing to do. The two answers left in changes by the call
  // before are cleared as well.
  EXPECT_FALSE(same.saved);
  EXPECT_EQ(same.message, "every action chosen is imported already");
  EXPECT_TRUE(changes.empty());

  // Undo takes back the update and keeps what was changed elsewhere since.
  storeElsewhere("actions", "[]");
  // Brings the emptied list into the snapshot before the next import.
  editor.reload();
  ASSERT_TRUE(editor.importActions({imported("a", "echo a")}, changes).saved);
  // One call that updates "a" and adds "c", so that undoing it has two different things to take
  // back.
  ASSERT_TRUE(
      editor.importActions({imported("a", "echo 2"), imported("c", "echo c")}, changes).saved);
  ASSERT_TRUE(editor.addAction(script("Later")).saved);
  ASSERT_TRUE(editor.undo().saved);  // the action "Later"
  ASSERT_TRUE(editor.undo().saved);  // the second import
  // A single undo removed "c" and gave "a" its earlier script. "a" itself stays, as it came from
  // the import before.
  EXPECT_EQ(namesOf(storedActions()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(storedActions()[0].script, "echo a");
}

TEST(SettingsEditorFileTest, ASettingsFileThatCannotBeReadIsReportedAndLeftAlone) {
  TempFolder home;
  MemoryPlatform memory;
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  // Must outlive platform, which is given only the raw pointer.
  std::unique_ptr<Defaults> files = makePlistFileDefaults(home.path().string());
  // Only the defaults come from disk. Folders and notifications still go through the memory
  // platform, which is why "/w/a" is added there.
  Platform platform = withServices(memory.platform(), {.defaults = files.get()});
  memory.files().addDirectory("/w/a");
  const std::filesystem::path file =
      home.path() / "quoxel" / (std::string(kSharedSuiteName) + ".plist");
  // Starts with the signature of a binary property list, but what follows is not one, so the file
  // cannot be read.
  writeFile(file, "bplist00 not really");

  SettingsEditor editor(platform, *programs);
  ASSERT_TRUE(editor.snapshot().readError);
  EXPECT_NE(editor.snapshot().readError->find("rather than overwritten"), std::string::npos)
      << *editor.snapshot().readError;
  // One change for each list and one option. All three share the file, so here none of them can be
  // saved, unlike a fault in a single list.
  for (const auto& change :
       std::vector<std::function<EditResult()>>{[&] { return editor.addFolders({"/w/a"}); },
                                                [&] { return editor.addAction(script("A")); },
                                                [&] { return editor.setShowQuoxel(false); }}) {
    EXPECT_FALSE(change().saved);
  }
  EXPECT_EQ(readFile(file), "bplist00 not really");
  memory.notifications().waitUntilDelivered();
  EXPECT_TRUE(memory.notifications().postedNames().empty());

  // Mended by hand: the banner goes at the next reload.
  std::filesystem::remove(file);
  // A missing file reads as empty settings and not as an error. reload answers true because the
  // error has gone from the snapshot.
  EXPECT_TRUE(editor.reload());
  EXPECT_FALSE(editor.snapshot().readError);
}

}  // namespace
}  // namespace quoxel::settings
