/*
 * Sets up the state that the command tests share: an extension over an in-memory platform, the
 * stored actions and the menu context. Tests store actions and call setHost first, then build
 * items with actionItem, which reads the stored list at that moment. After running a command they
 * call settle() before looking at logs, opens or runs, since completions may still be pending.
 */
#include "commands/tests/command_fixture.h"

#include "commands/runner_bridge.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {

CommandTest::CommandTest() {
  memory_.log().clear();
  sync_ = std::make_unique<QuoxelSync>(memory_.platform());
  // Drops what building the extension logged, so that logLines() starts empty for the test.
  memory_.log().clear();
}

void CommandTest::storeActions(const std::vector<ActionModel>& actions) {
  std::unique_ptr<DefaultsSuite> suite = memory_.defaults().initWithSuiteName(kSharedSuiteName);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(suite);
  ASSERT_TRUE(
      suite->setObject("actions", PlistValue(bytesFromText(encodeActionList(actions)))).ok());
}

void CommandTest::setHost(const std::vector<std::string>& watched,
                          std::optional<std::vector<std::string>> selected,
                          std::optional<std::string> targeted) {
  UrlSet folders;
  for (const std::string& path : watched) folders.insert(Url::fileURLWithPath(path));
  sync_->finder().setDirectoryURLs(std::move(folders));
  // Starts from an empty context, so a selection or folder from an earlier call in the same test
  // does not linger.
  context_ = {};
  if (selected) {
    // nullopt leaves the selection unset, while an empty vector gives a selection that is present
    // but empty.
    context_.selectedItemURLs.emplace();
    for (const std::string& path : *selected) {
      context_.selectedItemURLs->push_back(Url::fileURLWithPath(path));
    }
  }
  if (targeted) context_.targetedURL = Url::fileURLWithPath(*targeted);
}

void CommandTest::addRunnerBundle() { memory_.files().addDirectory(kRunnerPath); }

void CommandTest::settle() {
  memory_.workspace().waitForPendingCompletions();
  memory_.userTasks().waitForPendingCompletions();
}

std::vector<MemoryLog::Line> CommandTest::logLines() { return memory_.log().lines(); }

Url CommandTest::withoutProof(const Url& sent) {
  const std::string& text = sent.absoluteString();
  const std::size_t proof = text.rfind(std::string(kRunnerProofItem) + "=");
  EXPECT_NE(proof, std::string::npos) << text;
  // EXPECT does not stop the function, and the index arithmetic below needs a real position.
  if (proof == std::string::npos) return sent;
  EXPECT_TRUE(text[proof - 1] == '&' || text[proof - 1] == '?') << text;
  const std::string token = text.substr(proof + kRunnerProofItem.size() + 1);
  const std::string rest = text.substr(0, proof - 1);
  const std::string file = std::string(MemoryFileSystem::kTemporaryDirectory) + "/" +
                           std::string(kRunnerProofFilePrefix) + token;
  std::optional<Bytes> held = memory_.files().contentsAtPath(file);
  EXPECT_TRUE(held) << "no proof file " << file;
  if (held) {
    // The file named after the token must hold the exact request text that precedes the proof, so
    // a changed character in either one fails here.
    EXPECT_EQ(textView(*held), rest);
  }
  EXPECT_EQ(memory_.files().attributesOfItemAtPath(file).value().posixPermissions, 0600);
  return Url::parse(rest).value_or(sent);
}

ActionModel CommandTest::appAction(std::string path, bool hidesOthers, bool enabled) {
  ActionModel action(std::move(path));
  action.hidesOthers = hidesOthers;
  action.isEnabled = enabled;
  return action;
}

ActionModel CommandTest::scriptAction(std::string name, std::string script, std::string shell,
                                      bool enabled) {
  ActionModel action(
      {.name = std::move(name), .script = std::move(script), .shell = std::move(shell)});
  action.isEnabled = enabled;
  return action;
}

MenuItem CommandTest::actionItem(std::int64_t tag) {
  std::vector<ActionModel> actions = allEnabledActions(SharedSettings::of(memory_.platform()));
  // Tags count enabled actions only: with a disabled A stored before B, tag 0 gives B. The sign is
  // tested before the cast to an unsigned type.
  if (tag >= 0 && static_cast<std::size_t>(tag) < actions.size()) {
    return sync_->actionMenuItem(static_cast<std::size_t>(tag),
                                 actions[static_cast<std::size_t>(tag)]);
  }
  MenuItem item("item", MenuCommand::kOpenScript, "");
  item.tag = tag;
  return item;
}

MenuItem CommandTest::commandItem(MenuCommand command) { return MenuItem("item", command, ""); }

}  // namespace quoxel
