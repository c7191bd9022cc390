/*
 * Tests how choosing an application action becomes a request to the runner: what the request's URL
 * contains, how it is handed over, and what the user and the log learn of the outcome. Most tests
 * store actions, set the host context and call choose(), which returns just the opens caused by
 * that choice. Requests carry a proof as their last item, which withoutProof checks and strips
 * before the rest is compared. A request may travel directly, through a private file when it is
 * too long, or to the scheme handler when there is no runner bundle.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/url_components.h"
#include "commands/menu_commands.h"
#include "commands/tests/command_fixture.h"
#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {
namespace {

using Items = std::vector<QueryItem>;

class OpenApplicationTest : public CommandTest {
 protected:
  // Chooses the action at `tag` and gives the requests the workspace got meanwhile.
  std::vector<MemoryWorkspace::Open> choose(std::int64_t tag) {
    // The workspace keeps the opens of the whole test, so the count taken here marks where this
    // choice's own begin.
    std::size_t before = memory_.workspace().opens().size();
    openApplication(*sync_, actionItem(tag), context_);
    settle();
    // Works on a local copy, so both iterators below belong to the same vector.
    std::vector<MemoryWorkspace::Open> opens = memory_.workspace().opens();
    return {opens.begin() + static_cast<std::ptrdiff_t>(before), opens.end()};
  }
};

TEST_F(OpenApplicationTest, SendsTheApplicationTheFlagAndTheTargetsInOrder) {
  struct Case {
    const char* title;
    bool hidesOthers;
    std::optional<std::vector<std::string>> selected;
    std::optional<std::string> targeted;
    Items expected;
  };
  const std::string app = "/Applications/My Viewer.app";
  // The targeted folder counts only when nothing is selected: the second case has both, and "/w"
  // is not sent. Selected items keep their order instead of being sorted. In the last case a
  // literal "%20" in a name must come back as "%20" and not as a space, and "+" must stay "+".
  const Case cases[] = {
      {"no targets", false, std::nullopt, std::nullopt, {{"path", app}, {"hidesOthers", "false"}}},
      {"three targets in order",
       true,
       std::vector<std::string>{"/w/c", "/w/a", "/w/b"},
       "/w",
       {{"path", app},
        {"hidesOthers", "true"},
        {"item", "/w/c"},
        {"item", "/w/a"},
        {"item", "/w/b"}}},
      {"an item outside the watched folders is dropped",
       false,
       std::vector<std::string>{"/w/in", "/elsewhere/out"},
       std::nullopt,
       {{"path", app}, {"hidesOthers", "false"}, {"item", "/w/in"}}},
      {"the targeted folder without a selection",
       false,
       std::nullopt,
       "/w/sub dir",
       {{"path", app}, {"hidesOthers", "false"}, {"item", "/w/sub dir"}}},
      {"characters that need escaping",
       false,
       std::vector<std::string>{"/w/a b%20&c=d+e#f?g", "/w/\u00dcber \u00f1"},
       std::nullopt,
       {{"path", app},
        {"hidesOthers", "false"},
        {"item", "/w/a b%20&c=d+e#f?g"},
        {"item", "/w/\u00dcber \u00f1"}}},
  };
  storeActions({appAction(app, false)});
  addRunnerBundle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    storeActions({appAction(app, c.hidesOthers)});
    setHost({"/w"}, c.selected, c.targeted);
    std::vector<MemoryWorkspace::Open> opens = choose(0);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].call, MemoryWorkspace::Call::kOpenURLs);
    EXPECT_EQ(opens[0].applicationURL, Url::fileURLWithPath(kRunnerPath));
    ASSERT_EQ(opens[0].urls.size(), 1u);
    const Url request = withoutProof(opens[0].urls[0]);
    EXPECT_EQ(request.scheme(), "quoxelrunner");
    EXPECT_EQ(request.host(), "runApp");
    // Comparing the whole list checks the order as well, and that no further item was sent.
    EXPECT_EQ(decodeQuery(request.query().value_or("")), c.expected);
  }
}

TEST_F(OpenApplicationTest, ReadsTheRequestAsDocumented) {
  storeActions({appAction("/Applications/Viewer.app")});
  addRunnerBundle();
  setHost({"/Users/me"}, std::vector<std::string>{"/Users/me/a.txt"});
  std::vector<MemoryWorkspace::Open> opens = choose(0);
  ASSERT_EQ(opens.size(), 1u);
  // Fixes the exact text, which the decoded comparisons cannot do: for example, slashes in the
  // values stay unescaped.
  EXPECT_EQ(withoutProof(opens[0].urls.at(0)).absoluteString(),
            "quoxelrunner://runApp?path=/Applications/Viewer.app&hidesOthers=false&item=/Users/me/"
            "a.txt");
}

TEST_F(OpenApplicationTest, TakesTheEnabledActionAtTheTagOfTheCurrentList) {
  struct Case {
    const char* title;
    std::int64_t tag;
    std::optional<std::string> sentPath;
  };
  ActionModel emptyPath = appAction("/x.app");
  emptyPath.applicationPath = "";
  // Four actions are stored but the first is disabled, so the enabled list is /B.app, S and the
  // empty path, at tags 0, 1 and 2.
  storeActions({appAction("/A.app", false, /*enabled=*/false), appAction("/B.app"),
                scriptAction("S", "true", "/bin/sh"), emptyPath});
  const Case cases[] = {
      {"a disabled action does not count", 0, "/B.app"},
      {"an action without an application", 1, std::nullopt},
      {"an empty path is sent as it stands", 2, ""},
  };
  addRunnerBundle();
  setHost({"/w"}, std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<MemoryWorkspace::Open> opens = choose(c.tag);
    if (!c.sentPath) {
      // Tag 1 is a script action, which has no application to send, so the command ends without a
      // request.
      EXPECT_TRUE(opens.empty());
      continue;
    }
    ASSERT_EQ(opens.size(), 1u);
    // The proof is still in this query, so only the first item is compared.
    Items items = decodeQuery(opens[0].urls.at(0).query().value_or(""));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], (QueryItem{"path", *c.sentPath}));
  }
  // One "Open runner succeed." per request sent.
  EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(OpenApplicationTest, LogsSuccessWithoutAnAlert) {
  storeActions({appAction("/Applications/Viewer.app")});
  addRunnerBundle();
  // With neither a selection nor a targeted folder the application is still launched, just without
  // items.
  setHost({"/w"}, std::nullopt);
  choose(0);
  ASSERT_EQ(memory_.workspace().applications().size(), 1u);
  EXPECT_EQ(logLines(), (std::vector<MemoryLog::Line>{{LogLevel::kDebug, "Open runner succeed."}}));
  EXPECT_TRUE(memory_.alerts().alerts().empty());
}

TEST_F(OpenApplicationTest, AFailedLaunchShowsTheAlertThenLogsTheError) {
  // Translations that differ from their keys show that the alert's texts are looked up in the main
  // bundle.
  memory_.mainBundle().setLocalizedString("Error", "Fehler");
  memory_.mainBundle().setLocalizedString("Okay", "Gut");
  storeActions({appAction("/Applications/Viewer.app")});
  addRunnerBundle();
  setHost({"/w"}, std::nullopt);
  memory_.workspace().scriptFailure("cannot start QuoxelRunner: Permission denied");
  // Keeps the alert open until dismissAlert(), so the state while it is showing can be examined.
  memory_.alerts().holdAlerts(true);

  // Calls the command directly because choose() would settle, and the completion cannot finish
  // while the alert is held.
  openApplication(*sync_, actionItem(0), context_);
  ASSERT_TRUE(memory_.alerts().waitForAlerts(1));
  std::vector<Alert> alerts = memory_.alerts().alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].style, AlertStyle::kWarning);
  EXPECT_EQ(alerts[0].messageText, "cannot start QuoxelRunner: Permission denied");
  EXPECT_EQ(alerts[0].informativeText, "Fehler");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Gut"});
  // Nothing is logged while the alert is up.
  EXPECT_TRUE(logLines().empty());

  // The dismissal has to come before settle(), which waits for the completion that the open alert
  // is holding up. The error is logged only after that.
  memory_.alerts().dismissAlert();
  settle();
  EXPECT_EQ(logLines(),
            (std::vector<MemoryLog::Line>{
                {LogLevel::kError,
                 "Failed to open runner: cannot start QuoxelRunner: Permission denied"}}));
  EXPECT_EQ(memory_.workspace().opens().size(), 1u);  // no retry
}

TEST_F(OpenApplicationTest, ARequestTooLongForOneArgumentGoesThroughAPrivateFile) {
  storeActions({appAction("/Applications/Viewer.app")});
  addRunnerBundle();
  std::vector<std::string> selected;
  // Ten thousand paths make the request too long for one argument, which is what forces the detour
  // through a file.
  for (int i = 0; i < 10000; ++i) selected.push_back("/w/item " + std::to_string(i));
  setHost({"/w"}, selected);
  std::vector<MemoryWorkspace::Open> opens = choose(0);

  ASSERT_EQ(opens.size(), 1u);
  ASSERT_EQ(opens[0].urls.size(), 1u);
  const Url& handed = opens[0].urls[0];
  ASSERT_TRUE(handed.isFileURL()) << handed.absoluteString().substr(0, 100);
  EXPECT_EQ(handed.deletingLastPathComponent().path(), "/tmp/quoxel-test");
  std::optional<Bytes> text = memory_.files().contentsAtPath(handed.path());
  ASSERT_TRUE(text);
  // The same request as a short one, item for item.
  std::optional<Url> sent = Url::parse(textView(*text));
  ASSERT_TRUE(sent);
  // The proof covers the request inside the file, so it is checked on the parsed text and not on
  // the file's own URL.
  std::optional<Url> request = withoutProof(*sent);
  EXPECT_EQ(request->host(), "runApp");
  Items items = decodeQuery(request->query().value_or(""));
  // The path, the hidesOthers flag and 10000 targets make 10002 items, so the last index, 10001,
  // holds "/w/item 9999".
  ASSERT_EQ(items.size(), 10002u);
  EXPECT_EQ(items[0], (QueryItem{"path", "/Applications/Viewer.app"}));
  EXPECT_EQ(items[10001], (QueryItem{"item", "/w/item 9999"}));
  EXPECT_EQ(memory_.files().attributesOfItemAtPath(handed.path()).value().posixPermissions, 0600);

  // A runner that cannot start never reads it: it goes.
  memory_.workspace().scriptFailure("cannot start QuoxelRunner");
  // `handed` refers into `opens`, so it must not be used after this assignment. The check below
  // looks at the file of this second request, not the first.
  opens = choose(0);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_FALSE(memory_.files().fileExistsAtPath(opens[0].urls.at(0).path()));
  // The first choice succeeded without an alert, so the single one comes from the failed launch.
  EXPECT_EQ(memory_.alerts().alerts().size(), 1u);
}

TEST_F(OpenApplicationTest, WithoutTheRunnerBundleTheSchemeHandlerGetsTheRequest) {
  storeActions({appAction("/Applications/Viewer.app")});
  // Without addRunnerBundle() there is no runner to launch by path, so the URL is opened through
  // its scheme.
  setHost({"/w"}, std::vector<std::string>{"/w/a"});
  // Makes the workspace report that the URL could not be opened; on this route that gives no log
  // line and no alert.
  memory_.workspace().setOpenURLResult(false);
  std::vector<MemoryWorkspace::Open> opens = choose(0);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].call, MemoryWorkspace::Call::kOpenURL);
  const std::string sent = opens[0].urls.at(0).absoluteString();
  // withoutProof cannot be used here, because it expects the proof file to exist and this test
  // expects it to be gone.
  const std::size_t proof = sent.rfind("&proof=");
  EXPECT_EQ(sent.substr(0, proof),
            "quoxelrunner://runApp?path=/Applications/Viewer.app&hidesOthers=false&item=/w/a");
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(memory_.alerts().alerts().empty());
  // Nobody takes the proof of a request that went nowhere.
  EXPECT_FALSE(memory_.files().fileExistsAtPath(std::string(MemoryFileSystem::kTemporaryDirectory) +
                                                "/runner-proof-" + sent.substr(proof + 7)));
}

}  // namespace
}  // namespace quoxel
