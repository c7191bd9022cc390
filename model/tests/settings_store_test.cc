// The writers' settings store: what an action edit may store, and what each change announces.
#include "model/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "model/shared_setting.h"
#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

// "Old" was stored before its relative shell was refused; "Keep" breaks no rule.
constexpr char kStored[] =
    R"([{"actionType":0,"uuid":"OLD","name":"Old","shell":"bin/sh","script":"true",)"
    R"("isEnabled":true,"silent":false,"hidesOthers":false},)"
    R"({"actionType":0,"uuid":"KEEP","name":"Keep","shell":"/bin/sh","script":"true",)"
    R"("isEnabled":true,"silent":false,"hidesOthers":false}])";

// Runs a SettingsStore over in-memory defaults and notifications. The fixture plants and reads
// values through its own suite_, so the checks see what was really stored and not what the store
// reports.
class SettingsStoreTest : public ::testing::Test {
 protected:
  std::string storedActions() {
    SharedBytes bytes = suite_->dataForKey("actions");
    return bytes ? std::string(textView(*bytes)) : "";
  }
  // The names posted since the last call.
  std::vector<std::string> posted() {
    // Without this wait a name still on its way would be missed here and turn up in the next
    // call's answer.
    memory_.notifications().waitUntilDelivered();
    // postedNames() gives the whole history, so seen_ marks how much was already returned: with 1
    // seen and 3 posted, the last 2 are fresh.
    std::vector<std::string> names = memory_.notifications().postedNames();
    std::vector<std::string> fresh(names.begin() + static_cast<std::ptrdiff_t>(seen_), names.end());
    seen_ = names.size();
    return fresh;
  }

  MemoryPlatform memory_;
  std::unique_ptr<DefaultsSuite> suite_ =
      memory_.platform().defaults.initWithSuiteName(kSharedSuiteName);
  std::size_t seen_ = 0;
};

TEST_F(SettingsStoreTest, AnActionEditStoresOnlyWhatTheStoreAccepts) {
  // Returns a reference into the list, so that assigning through it edits the action. The uuid
  // must be in the list, as the result of find_if is dereferenced unchecked.
  auto at = [](std::vector<ActionModel>& actions, const std::string& uuid) -> ActionModel& {
    return *std::find_if(actions.begin(), actions.end(),
                         [&](const ActionModel& action) { return action.uuid() == uuid; });
  };
  struct Case {
    const char* label;
    std::function<void(std::vector<ActionModel>&)> edit;
    ListEditOutcome expected;
    const char* says;  // part of the status; "" for Ok
  };
  // Old rules bind only what an edit touches: "OLD" keeps its relative shell when switched off or
  // moved, but a new script brings the refusal of that shell. Names differ in the same way: adding
  // a second "Keep" is saved, while renaming "KEEP" to "Old" gives kNameTaken.
  const Case cases[] = {
      {"an added action with a relative shell",
       [](auto& actions) {
         actions.push_back(ActionModel({.name = "New", .script = "true", .shell = "bin/sh"}));
       },
       ListEditOutcome::kRefused, "absolute path or a program name"},
      {"an added action under a name in use",
       [](auto& actions) {
         actions.push_back(ActionModel({.name = "Keep", .script = "true", .shell = "sh"}));
       },
       ListEditOutcome::kSaved, ""},
      {"a stored action breaking a newer rule, switched off",
       [&](auto& actions) { at(actions, "OLD").isEnabled = false; }, ListEditOutcome::kSaved, ""},
      {"the same, moved to the end",
       [&](auto& actions) { std::rotate(actions.begin(), actions.begin() + 1, actions.end()); },
       ListEditOutcome::kSaved, ""},
      {"the same, given another script", [&](auto& actions) { at(actions, "OLD").script = "id"; },
       ListEditOutcome::kRefused, "absolute path or a program name"},
      {"a rename to the name of another action",
       [&](auto& actions) { at(actions, "KEEP").name = "Old"; }, ListEditOutcome::kNameTaken,
       "another action is named Old"},
      {"a rename to a name too long to store",
       [&](auto& actions) { at(actions, "KEEP").name = std::string(2000, 'x'); },
       ListEditOutcome::kRefused, "at most 1024"},
      {"a rename", [&](auto& actions) { at(actions, "KEEP").name = "Kept"; },
       ListEditOutcome::kSaved, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Planted anew for each case, since the saved ones change the list.
    ASSERT_TRUE(suite_->setObject("actions", bytesFromText(kStored)).ok());
    // Drops the names posted by earlier steps, so that the check below counts this edit's alone.
    posted();
    SettingsStore store(memory_.platform());
    SettingsChange change = store.editActions([&](std::vector<ActionModel>& actions) {
      c.edit(actions);
      // The edit always asks for storing, so an outcome other than kSaved is the store's own
      // decision.
      return true;
    });
    EXPECT_EQ(change.outcome, c.expected) << change.status.message();
    EXPECT_NE(change.status.message().find(c.says), std::string::npos) << change.status.message();
    // Empty for refused edits as well: it lists announcements that failed, not those that were
    // never due.
    EXPECT_TRUE(change.notPosted.empty());
    if (c.expected == ListEditOutcome::kSaved) {
      EXPECT_NE(storedActions(), kStored);
      EXPECT_EQ(posted(), std::vector<std::string>{"ActionDidUpdate"});
    } else {
      EXPECT_EQ(storedActions(), kStored);
      EXPECT_TRUE(posted().empty());
    }
  }
}

TEST_F(SettingsStoreTest, EachChangeIsAnnouncedByWhatItChanged) {
  SettingsStore store(memory_.platform());
  auto addFolder = [](std::vector<FolderModel>& folders) {
    folders.emplace_back(Url::fileURLWithPath("/srv/a/"), true);
    return true;
  };
  // Ignores the current value. The outer Result could carry a failure; the optional inside it says
  // whether there is to be a value at all.
  auto setTrue = [](const std::optional<PlistValue>&) {
    return Result<std::optional<PlistValue>>(std::optional<PlistValue>(PlistValue(true)));
  };
  EXPECT_TRUE(store.editFolders(addFolder).saved());
  EXPECT_EQ(posted(), std::vector<std::string>{"FolderDidUpdate"});
  EXPECT_EQ(store.editFolders([](auto&) { return false; }).outcome, ListEditOutcome::kKept);
  EXPECT_TRUE(posted().empty()) << "a kept list is no change";
  EXPECT_TRUE(store.updateValue("showQuoxel", setTrue).saved());
  // This key has no notification of its own; its change goes out as ActionDidUpdate.
  EXPECT_EQ(posted(), std::vector<std::string>{"ActionDidUpdate"});
  EXPECT_TRUE(store
                  .updateValue("folders",
                               [](const std::optional<PlistValue>&) {
                                 // An empty optional in an Ok result is a change to no value, not
                                 // an error, so it counts as saved.
                                 return Result<std::optional<PlistValue>>(
                                     std::optional<PlistValue>());
                               })
                  .saved());
  // Replacing "folders" as a plain value posts both names, in this order, while editFolders above
  // posted only the first.
  EXPECT_EQ(posted(), (std::vector<std::string>{"FolderDidUpdate", "ActionDidUpdate"}));

  // Without a bus the change stands, and the store says who was not told.
  memory_.notifications().setAvailable(false);
  SettingsChange unheard = store.updateValue("folders", setTrue);
  EXPECT_TRUE(unheard.saved());
  // One entry for each of the two names that a change to "folders" posts, in the same order.
  ASSERT_EQ(unheard.notPosted.size(), 2u);
  EXPECT_EQ(unheard.notPosted[0].notification, "FolderDidUpdate");
  EXPECT_FALSE(unheard.notPosted[0].reason.empty());
  // Read through the fixture's suite: the value is there although nobody was told.
  EXPECT_TRUE(suite_->objectForKey("folders").has_value());

  // A suite the defaults system will not open: nothing is read or stored.
  memory_.defaults().setRefusesSuites(true);
  // Built only after suites are refused, because `store` has already been working with an open
  // one.
  SettingsStore closed(memory_.platform());
  EXPECT_FALSE(closed.isOpen());
  // Both calls run before the loop body, and both must report the closed suite instead of a kept
  // or saved change.
  for (const SettingsChange& change :
       {closed.editFolders(addFolder), closed.updateValue("showQuoxel", setTrue)}) {
    EXPECT_EQ(change.outcome, ListEditOutcome::kNotSaved);
    EXPECT_NE(change.status.message().find("cannot be opened"), std::string::npos);
  }
  // Reading fails too, so a caller cannot take a closed suite for an empty list of actions.
  EXPECT_FALSE(closed.readActions().ok());
}

}  // namespace
}  // namespace quoxel
