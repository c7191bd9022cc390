// The import list's rows: what each found action does to the stored list now, and which start
// checked.
#include "frontends/settings/core/import_list.h"

#include <gtest/gtest.h>

namespace quoxel::settings {
namespace {

// Checks what an import offers: the rows for scanned actions, whether an import is worth offering
// at all, and the folders that come with it. The small builders make the scan results, either with
// a record to import or with a reason against it. The tests hand these to the import list
// functions together with a stored list or watched folders, and compare the returned values in
// order.
ImportedFrom from(const std::string& id) {
  ImportedFrom source;
  source.format = "nemo";
  source.file = "/home/u/.local/share/nemo/actions/" + id;
  source.id = id;
  return source;
}

// The same source goes into the scan result and into the record's importedFrom, so a record built
// here can also play the part of one imported earlier.
FoundAction found(const std::string& id, const std::string& script) {
  FoundAction action;
  action.source = from(id);
  action.name = id;
  ActionModel record({.name = id, .script = script, .shell = "/bin/sh"});
  record.importedFrom = action.source;
  action.action = record;
  return action;
}

// Leaves action unset, which is why the row expected for it has neither a change nor an action.
FoundAction refused(const std::string& id, const std::string& why) {
  FoundAction action;
  action.source = from(id);
  action.name = id;
  action.whyNot = why;
  return action;
}

TEST(ImportListTest, RowsSayWhatImportingDoesAndCheckWhatChangesSomething) {
  // Stored: "same" imported as it is found now, "old" imported with another script, and a
  // record of the user's own that happens to share a name.
  std::vector<ActionModel> stored = {
      *found("same", "echo same").action, *found("old", "echo before").action,
      ActionModel({.name = "new", .script = "x", .shell = "/bin/sh"})};
  // Shares its name with a stored record that has no source, yet counts as added: rows match by
  // source, not by name.
  FoundAction dropping = found("new", "echo new");
  dropping.dropped = {"Conditions=dbus"};
  const std::vector<FoundAction> actions = {
      dropping, found("same", "echo same"), found("old", "echo after"),
      refused("broken", "the command has unbalanced quotes"),
      // The same source twice in one scan (a file read by two places) adds one record.
      found("twice", "echo 1"), found("twice", "echo 1")};

  struct Expected {
    std::string name;
    std::optional<ImportChange> change;
    bool checked;
    std::vector<std::string> notes;
  };
  const Expected expected[] = {
      {"new", ImportChange::added, true, {"Conditions=dbus"}},
      {"same", ImportChange::unchanged, false, {}},
      {"old", ImportChange::updated, true, {}},
      {"broken", std::nullopt, false, {"the command has unbalanced quotes"}},
      {"twice", ImportChange::added, true, {}},
      {"twice", ImportChange::unchanged, false, {}},
  };
  const std::vector<ImportRow> rows = importRows(actions, stored);
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].change, expected[i].change);
    EXPECT_EQ(rows[i].checked, expected[i].checked);
    EXPECT_EQ(rows[i].notes, expected[i].notes);
    EXPECT_EQ(rows[i].action.has_value(), expected[i].change.has_value());
    EXPECT_EQ(rows[i].format, "nemo");
  }
  EXPECT_EQ(stored.size(), 3u) << "the rows are worked out on a copy";
}

TEST(ImportListTest, TheFirstStartOffersAnImportOnlyWhenSomethingCanBeImported) {
  // A scan that finds nothing and one that finds only refused actions give the same answer.
  EXPECT_FALSE(anyImportable({}));
  EXPECT_FALSE(anyImportable({refused("a", "no"), refused("b", "no")}));
  EXPECT_TRUE(anyImportable({refused("a", "no"), found("b", "echo b")}));
}

TEST(ImportListTest, FoldersAreOfferedOnceEachUncheckedAndNotWhenWatchedAlready) {
  FoundAction a = found("a", "echo a");
  // Spellings are brought together before comparing: with home "/home/u/", "~/Work" and "~/Work/"
  // both become "/home/u/Work", and "/watched" equals the watched "/watched/". The folder of the
  // refused action is not offered.
  a.folders = {"/srv/share/", "~/Work", "/watched"};
  FoundAction b = found("b", "echo b");
  b.folders = {"/srv/share", "~/Work/"};
  FoundAction gone = refused("c", "no");
  gone.folders = {"/only/of/a/refused/one"};
  const std::vector<FolderModel> watched = {FolderModel(Url::fileURLWithPath("/watched/"), true)};
  const std::vector<ImportFolder> folders = importFolders({a, gone, b}, watched, "/home/u/");
  EXPECT_EQ(folders, (std::vector<ImportFolder>{{"/srv/share", {"a", "b"}, false},
                                                {"/home/u/Work", {"a", "b"}, false}}));
  EXPECT_TRUE(importFolders({found("d", "echo d")}, watched, "/home/u").empty());
}

}  // namespace
}  // namespace quoxel::settings
