/*
 * Checks the folder record from its stored JSON to the paths of the enabled folders. Single
 * records go through readOne, which wraps them into a list for decodeFolderList, and the text from
 * toJSON is compared exactly. The last test stores whole lists in in-memory defaults and reads
 * them through SharedSettings, where a list that does not decode gives no paths instead of an
 * error.
 */
#include "model/folder_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/memory/memory_defaults.h"

namespace quoxel {
namespace {

// Gives nullopt when the list around the object is refused, so callers can treat the result as
// that of the one record.
std::optional<FolderModel> readOne(const std::string& object) {
  auto list = decodeFolderList("[" + object + "]");
  if (!list) return std::nullopt;
  EXPECT_EQ(list->size(), 1u);
  return list->at(0);
}

TEST(FolderModelTest, ReadsRecordsByTheStoredRules) {
  struct Case {
    const char* label;
    std::string json;
    bool reads;
  };
  // The folder must be a non-empty string in URL form: a space has to be written %20, but a
  // relative reference such as Work/x reads. isEnabled must be a real boolean. The bookmark may be
  // missing or null, otherwise it must be padded Base64, so AAE is refused where AAE= would be
  // complete.
  const Case cases[] = {
      {"minimal", R"({"folder":"file:///Users/name/Work/","isEnabled":true})", true},
      {"any member order", R"({"isEnabled":false,"folder":"file:///a/"})", true},
      {"extra member", R"({"folder":"file:///a/","isEnabled":true,"note":"x"})", true},
      {"null bookmark", R"({"folder":"file:///a/","bookmarkData":null,"isEnabled":true})", true},
      {"relative URL text", R"({"folder":"Work/x","isEnabled":true})", true},
      {"isEnabled number", R"({"folder":"file:///a/","isEnabled":1})", false},
      {"isEnabled string", R"({"folder":"file:///a/","isEnabled":"true"})", false},
      {"isEnabled null", R"({"folder":"file:///a/","isEnabled":null})", false},
      {"isEnabled missing", R"({"folder":"file:///a/"})", false},
      {"key case differs", R"({"Folder":"file:///a/","isEnabled":true})", false},
      {"folder empty", R"({"folder":"","isEnabled":true})", false},
      {"folder with a space", R"({"folder":"file:///My Work/","isEnabled":true})", false},
      {"folder not a string", R"({"folder":7,"isEnabled":true})", false},
      {"bookmark not Base64", R"({"folder":"file:///a/","bookmarkData":"@@@@","isEnabled":true})",
       false},
      {"bookmark unpadded", R"({"folder":"file:///a/","bookmarkData":"AAE","isEnabled":true})",
       false},
      {"bookmark a number", R"({"folder":"file:///a/","bookmarkData":5,"isEnabled":true})", false},
      {"not an object", R"(["file:///a/",true])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(readOne(c.json).has_value(), c.reads);
  }
}

TEST(FolderModelTest, ReadKeepsFieldsAndBookmarkBytes) {
  auto record = readOne(R"({"isEnabled":false,"bookmarkData":"AAH/","folder":"file:///a%20b/"})");
  ASSERT_TRUE(record);
  // The URL text keeps its %20. Decoding happens when a path is taken from it, as the enabled
  // paths below show.
  EXPECT_EQ(record->folder.absoluteString(), "file:///a%20b/");
  EXPECT_FALSE(record->isEnabled);
  EXPECT_EQ(record->bookmarkData, (Bytes{0x00, 0x01, 0xff}));
  // The arrow on the unchecked optional relies on this record being readable, like the "minimal"
  // row above.
  EXPECT_FALSE(readOne(R"({"folder":"file:///a/","isEnabled":true})")->bookmarkData);
}

TEST(FolderModelTest, WritesMembersInOrderAndLeavesOutAbsentBookmark) {
  FolderModel record(*Url::parse("file:///Users/name/Work/"), true);
  EXPECT_EQ(record.toJSON().dump(), R"({"folder":"file:///Users/name/Work/","isEnabled":true})");
  // The bookmark is set last but must come out between folder and isEnabled, because the order
  // written is fixed and does not follow the order of assignment.
  record.bookmarkData = Bytes{0x00, 0x01, 0xff};
  record.isEnabled = false;
  EXPECT_EQ(record.toJSON().dump(),
            R"({"folder":"file:///Users/name/Work/","bookmarkData":"AAH/","isEnabled":false})");
  // What is written reads back as the same record.
  EXPECT_EQ(decodeFolderList(encodeFolderList({record})), std::vector<FolderModel>{record});
}

TEST(FolderModelTest, EnabledPathsKeepOrderAndDuplicatesAndDecode) {
  struct Case {
    const char* label;
    std::optional<std::string> stored;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, {}},
      {"second disabled",
       R"([{"folder":"file:///one/","isEnabled":true},{"folder":"file:///two/","isEnabled":false},)"
       R"({"folder":"file:///three","isEnabled":true}])",
       {"/one", "/three"}},
      {"duplicates kept",
       R"([{"folder":"file:///a/","isEnabled":true},{"folder":"file:///a/","isEnabled":true}])",
       {"/a", "/a"}},
      {"decoded, no trailing slash",
       R"([{"folder":"file:///Users/name/My%20Work/","isEnabled":true}])",
       {"/Users/name/My Work"}},
      {"root stays a slash", R"([{"folder":"file:///","isEnabled":true}])", {"/"}},
      {"one bad record empties all",
       R"([{"folder":"file:///a/","isEnabled":true},{"folder":"file:///b/","isEnabled":1}])",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDefaults defaults;
    // Without a stored value the key stays absent, which is a different case from a key that holds
    // empty data.
    if (c.stored) {
      ASSERT_TRUE(defaults.initWithSuiteName(kSharedSuiteName)
                      ->setObject("folders", PlistValue(bytesFromText(*c.stored)))
                      .ok());
    }
    SharedSettings settings(defaults);
    EXPECT_EQ(enabledPaths(settings), c.paths);
  }
}

}  // namespace
}  // namespace quoxel
