// Editing the stored lists through the real property-list file suite.
#include "model/json_list_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "base/tests/temp_folder.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"

namespace quoxel {
namespace {

// One record, so an edit that is given this list sees 1 and leaves 2 after adding its own.
constexpr char kOneFolder[] = R"([{"folder":"file:///srv/a/","isEnabled":true}])";

class JsonListStoreTest : public ::testing::Test {
 protected:
  // Where the suite keeps its file. The tests go to it directly to plant unreadable content and to
  // compare bytes.
  std::filesystem::path settingsFile() const {
    return folder_.path() / "quoxel" / (std::string(kSharedSuiteName) + ".plist");
  }
  // A missing file reads as "", so a case that plants nothing can be compared like the others.
  std::string storedBytes() const {
    return std::filesystem::exists(settingsFile()) ? readFile(settingsFile()) : "";
  }
  // The argument's type decides the stored form: bytesFromText() gives data, while the bare text
  // gives a value that is not data. A failed ASSERT here leaves only this helper, not the test
  // that called it.
  void store(PlistValue value) { ASSERT_TRUE(suite_->setObject("folders", std::move(value)).ok()); }

  // The order of these three matters: defaults_ is built from the folder's path and suite_ from
  // defaults_, and they are destroyed in reverse.
  TempFolder folder_;
  std::unique_ptr<Defaults> defaults_ = makePlistFileDefaults(folder_.path().string());
  std::unique_ptr<DefaultsSuite> suite_ = defaults_->initWithSuiteName(kSharedSuiteName);
};

TEST_F(JsonListStoreTest, AnEditIsStoredOnlyWhenTheListIsReadAndTheEditAsks) {
  struct Case {
    const char* label;
    std::function<void()> plant;  // what is stored before the edit
    bool editStores;              // what the edit answers
    ListEditOutcome expected;
    std::size_t recordsSeen;  // by the edit, when it is called
    const char* messagePart;  // of the status; "" for Ok
  };
  const Case cases[] = {
      {"nothing stored reads as the empty list", [] {}, true, ListEditOutcome::kSaved, 0, ""},
      {"the stored list is extended", [&] { store(bytesFromText(kOneFolder)); }, true,
       ListEditOutcome::kSaved, 1, ""},
      {"an edit that declines writes nothing", [&] { store(bytesFromText(kOneFolder)); }, false,
       ListEditOutcome::kKept, 1, ""},
      {"a record that does not decode", [&] { store(bytesFromText(R"([{"folder":7}])")); }, true,
       ListEditOutcome::kUnreadable, 0, "\"folders\" list cannot be read"},
      {"a value that is not data", [&] { store(kOneFolder); }, true, ListEditOutcome::kUnreadable,
       0, "\"folders\" value is not JSON data"},
      {"a settings file that cannot be read", [&] { writeFile(settingsFile(), "bplist00 junk"); },
       true, ListEditOutcome::kNotSaved, 0, "left unchanged rather than overwritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without a settings file. The suite object stays the same throughout, so the
    // cases also rely on it noticing changes made to the file behind its back.
    std::filesystem::remove_all(folder_.path() / "quoxel");
    c.plant();
    // Taken after planting, so that every outcome but kSaved can be held to leaving the file byte
    // for byte as it was.
    const std::string before = storedBytes();
    // Stays nullopt when the edit is never called, which tells an unreadable list apart from an
    // empty one, where the edit runs and sees 0.
    std::optional<std::size_t> seen;
    // The edit adds a folder even when it then returns false, so the declining case shows that the
    // answer decides what is stored, not whether the list was changed.
    const ListEditResult result = updateFolderList(*suite_, [&](std::vector<FolderModel>& folders) {
      seen = folders.size();
      folders.emplace_back(Url::fileURLWithPath("/srv/new/"), false);
      return c.editStores;
    });
    EXPECT_EQ(result.outcome, c.expected);
    EXPECT_EQ(result.status.ok(), std::string_view(c.messagePart).empty());
    // For an expected Ok the part is "", which find() locates at 0 in any message, so this check
    // then passes by itself.
    EXPECT_NE(result.status.message().find(c.messagePart), std::string::npos)
        << result.status.message();
    const bool edits =
        c.expected == ListEditOutcome::kSaved || c.expected == ListEditOutcome::kKept;
    EXPECT_EQ(seen, edits ? std::optional(c.recordsSeen) : std::nullopt);
    if (c.expected != ListEditOutcome::kSaved) {
      EXPECT_EQ(storedBytes(), before);
      continue;
    }
    SharedBytes stored = suite_->dataForKey("folders");
    ASSERT_NE(stored, nullptr);
    auto folders = decodeFolderList(textView(*stored));
    ASSERT_TRUE(folders.has_value());
    // The edit's folder comes on top of those it saw: 0 becomes 1, and 1 becomes 2. Its path reads
    // back without the closing slash it was given.
    ASSERT_EQ(folders->size(), c.recordsSeen + 1);
    EXPECT_EQ(folders->back().folder.path(), "/srv/new");
    EXPECT_FALSE(folders->back().isEnabled);
  }
}

// Members another version stored with a record, unknown here, survive a read-change-write of
// either list, values and order as stored.
TEST_F(JsonListStoreTest, MembersARecordDoesNotKnowSurviveAnEdit) {
  // "note" stands before a known member and "tags" nests an object with a null, so both position
  // and nested values are put to the test.
  const std::string folders =
      R"([{"folder":"file:///srv/a/","note":"mine","isEnabled":true,"tags":[1,{"x":null}]}])";
  const std::string actions =
      R"([{"actionType":0,"uuid":"U","name":"A","shell":"sh","script":"true","isEnabled":true,)"
      R"("silent":false,"hidesOthers":false,"conditions":{"types":["image/*"]},"submenu":"Tools"}])";
  ASSERT_TRUE(suite_->setObject("folders", bytesFromText(folders)).ok());
  ASSERT_TRUE(suite_->setObject("actions", bytesFromText(actions)).ok());
  ASSERT_EQ(updateFolderList(*suite_,
                             [](std::vector<FolderModel>& records) {
                               records[0].isEnabled = false;
                               return true;
                             })
                .outcome,
            ListEditOutcome::kSaved);
  ASSERT_EQ(updateActionList(*suite_,
                             [](std::vector<ActionModel>& records) {
                               records[0].name = "B";
                               return true;
                             })
                .outcome,
            ListEditOutcome::kSaved);
  // Known members are written first, then the unknown ones in their stored order. That is why
  // "note", stored ahead of "isEnabled", now follows it.
  EXPECT_EQ(
      textView(*suite_->dataForKey("folders")),
      R"([{"folder":"file:///srv/a/","isEnabled":false,"note":"mine","tags":[1,{"x":null}]}])");
  EXPECT_EQ(textView(*suite_->dataForKey("actions")),
            R"([{"actionType":0,"uuid":"U","name":"B","shell":"sh","script":"true",)"
            R"("isEnabled":true,"silent":false,"hidesOthers":false,)"
            R"("conditions":{"types":["image/*"]},"submenu":"Tools"}])");
}

}  // namespace
}  // namespace quoxel
