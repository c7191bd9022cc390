#ifndef QUOXEL_COMMANDS_TESTS_COMMAND_FIXTURE_H_
#define QUOXEL_COMMANDS_TESTS_COMMAND_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/url.h"
#include "base/url_components.h"
#include "extension/quoxel_sync.h"
#include "model/action_model.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {

// Readable query items in failure messages.
inline void PrintTo(const QueryItem& item, std::ostream* out) {
  *out << item.name << "=" << item.value;
}

// An extension over the memory platform, with helpers to store actions, set what the host has
// selected and read what the commands logged.
class CommandTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kRunnerPath =
      "/opt/Quoxel.app/Contents/Applications/QuoxelRunner.app";

  CommandTest();

  void storeActions(const std::vector<ActionModel>& actions);
  // Watches `folders` and sets the context of the commands to the selection and targeted folder
  // (paths).
  void setHost(const std::vector<std::string>& watched,
               std::optional<std::vector<std::string>> selected,
               std::optional<std::string> targeted = std::nullopt);
  void addRunnerBundle();
  // Waits for every workspace and task completion.
  void settle();
  std::vector<MemoryLog::Line> logLines();
  // A request as sent, without the proof it carries last; the proof's file must hold exactly
  // that (a failure of the test otherwise).
  Url withoutProof(const Url& sent);

  static ActionModel appAction(std::string path, bool hidesOthers = false, bool enabled = true);
  static ActionModel scriptAction(std::string name, std::string script, std::string shell,
                                  bool enabled = true);
  // The item a menu built now gives the enabled action at `tag`; for a tag outside the list, an
  // item with that tag naming no action.
  MenuItem actionItem(std::int64_t tag);
  // An item with `command` and no action.
  static MenuItem commandItem(MenuCommand command);

  MemoryPlatform memory_;
  std::unique_ptr<QuoxelSync> sync_;
  MenuContext context_;  // what the commands act on, as setHost left it
};

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_TESTS_COMMAND_FIXTURE_H_
