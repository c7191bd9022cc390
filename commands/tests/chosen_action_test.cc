// A host may show a menu's items again long after it asked for them; whatever changed in the
// action list meanwhile, an item runs the action it was built for, or nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/menu_commands.h"
#include "commands/tests/command_fixture.h"
#include "model/json_lists.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

// Each test builds an item from one stored list, stores another list, and then delivers the old
// item through choose().
class ChosenActionTest : public CommandTest {
 protected:
  ChosenActionTest() {
    addRunnerBundle();
    setHost({"/w"}, std::vector<std::string>{"/w/a"});
  }

  // Delivers `item` and gives what its completion heard.
  std::optional<std::string> choose(const MenuItem& item) {
    // The starting text tells a completion that was not called from one called with nullopt, which
    // means success.
    std::optional<std::string> heard = "never called";
    performMenuCommand(*sync_, item, context_, [&heard](std::optional<std::string> failure) {
      heard = std::move(failure);
    });
    // The completion writes to `heard` by reference, so it has to finish before this function
    // returns.
    settle();
    return heard;
  }

  // The same record as `action` (same uuid) stored with the other type.
  static ActionModel withOtherType(const ActionModel& action) {
    // Edits the encoded JSON, so the uuid and the other fields stay as they were. If the encoding
    // no longer contained the searched text, find would give npos and replace would throw, so the
    // test could not go on with an unchanged action.
    std::string json = encodeActionList({action});
    const std::string from =
        action.actionType() == ActionType::script ? "\"actionType\":0" : "\"actionType\":1";
    const std::string to =
        action.actionType() == ActionType::script ? "\"actionType\":1" : "\"actionType\":0";
    json.replace(json.find(from), from.size(), to);
    return decodeActionList(json)->at(0);
  }
};

TEST_F(ChosenActionTest, AnItemRunsTheActionItWasBuiltForOrNothing) {
  const ActionModel viewer = appAction("/Viewer.app");
  const ActionModel greet = scriptAction("Greet", "echo hi", "/bin/sh");
  const ActionModel other = scriptAction("Other", "echo other", "/bin/sh");
  ActionModel editedGreet = greet;
  editedGreet.script = "echo edited";
  ActionModel disabledViewer = viewer;
  disabledViewer.isEnabled = false;
  struct Case {
    const char* title;
    std::vector<ActionModel> storedWhenChosen;
    bool runs;  // the item of Greet (tag 1) runs Greet; else nothing runs
  };
  // An item is tied to both its position and its action. In the third case the enabled list
  // becomes Greet, Other, so tag 1 now points at Other; the item is refused even though Greet is
  // still there at 0. An edit that leaves Greet in its place does not invalidate the item.
  const Case cases[] = {
      {"nothing changed", {viewer, greet}, true},
      {"its own action edited", {viewer, editedGreet}, true},
      {"an action before it disabled", {disabledViewer, greet, other}, false},
      {"another action in its place", {viewer, other}, false},
      {"its action removed", {viewer}, false},
      {"its action re-stored with the other type", {viewer, withOtherType(greet)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    storeActions({viewer, greet});
    const MenuItem shown = actionItem(1);
    ASSERT_EQ(shown.title, "Greet");
    storeActions(c.storedWhenChosen);
    memory_.log().clear();
    // Runs and alerts pile up over the cases, so they are compared with counts taken here, while
    // the log is simply cleared.
    const std::size_t runsBefore = memory_.userTasks().runs().size();
    const std::size_t alertsBefore = memory_.alerts().alerts().size();

    std::optional<std::string> heard = choose(shown);

    std::vector<MemoryUserUnixTasks::Run> runs = memory_.userTasks().runs();
    EXPECT_TRUE(memory_.workspace().opens().empty()) << "never another action's application";
    const std::string refusal =
        "The action \"Greet\" changed since the menu was shown; nothing was run.";
    if (c.runs) {
      EXPECT_EQ(heard, std::nullopt);
      ASSERT_EQ(runs.size(), runsBefore + 1);
      EXPECT_EQ(runs.back().arguments.at(1), "/tmp/quoxel-test/Greet.sh");
      // The script that runs is the one stored at the time of the choice, not the one from when
      // the item was built. Greet, edited or not, is last in the list of both running cases.
      EXPECT_EQ(memory_.files().contentsAtPath("/tmp/quoxel-test/Greet.sh"),
                bytesFromText(c.storedWhenChosen.back().script));
      EXPECT_EQ(memory_.alerts().alerts().size(), alertsBefore);
    } else {
      // One refusal text reaches three places: the completion, the error log and an alert.
      EXPECT_EQ(heard, refusal);
      EXPECT_EQ(runs.size(), runsBefore);
      EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{{LogLevel::kError, refusal}}));
      ASSERT_EQ(memory_.alerts().alerts().size(), alertsBefore + 1);
      EXPECT_EQ(memory_.alerts().alerts().back().messageText, refusal);
    }
  }
}

TEST_F(ChosenActionTest, AnApplicationItemNeverOpensAnotherApplication) {
  const ActionModel viewer = appAction("/Viewer.app");
  const ActionModel editor = appAction("/Editor.app");
  storeActions({viewer, editor});
  const MenuItem shownViewer = actionItem(0);
  // Swapping the two puts Editor at tag 0, the tag of the shown Viewer item. Viewer is still
  // stored at 1, but the item is refused rather than matched to its new position.
  storeActions({editor, viewer});
  EXPECT_EQ(choose(shownViewer),
            "The action \"Viewer\" changed since the menu was shown; nothing was run.");
  EXPECT_TRUE(memory_.workspace().opens().empty());

  // An item that names no action at all (no menu made it) runs nothing either.
  MenuItem bare("Viewer", MenuCommand::kOpenApplication, "");
  EXPECT_NE(choose(bare), std::nullopt);
  EXPECT_TRUE(memory_.workspace().opens().empty());

  // With the first order back, the same item works again: a refusal does not use it up.
  storeActions({viewer, editor});
  EXPECT_EQ(choose(shownViewer), std::nullopt);
  ASSERT_EQ(memory_.workspace().opens().size(), 1u);
  EXPECT_NE(memory_.workspace().opens()[0].urls.at(0).absoluteString().find("path=/Viewer.app"),
            std::string::npos);
}

}  // namespace
}  // namespace quoxel
