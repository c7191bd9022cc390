// What the host application asks of the kit: the runner script, the extension's state, the
// blacklist, the host and runner applications; and delivering a chosen menu item.
#include <unistd.h>

#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/menu_commands.h"
#include "commands/runner_bridge.h"
#include "frontends/cli/commands.h"
#include "kit/quoxel_kit.h"

namespace quoxel::cli {
namespace {

// Deeper than any menu a person would find their way through.
constexpr std::size_t kMaxChoiceDepth = 16;

// Turns calls into the kit, some of which answer through callbacks, into blocking commands with an
// exit code. Callbacks store their result in a local promise or under a mutex, and the command
// waits before it reads that result or returns. Yes-or-no questions end in answer, which prints
// the value and maps false to kExitNo, so scripts can test the exit code alone.
const char* trueOrFalse(bool value) { return value ? "true" : "false"; }

int answer(bool value) {
  std::cout << trueOrFalse(value) << std::endl;
  return value ? kExitSuccess : kExitNo;
}

// "I", "I/J", "I/J/K"...: non-negative decimal indices, one per menu level.
std::optional<std::vector<std::size_t>> parseChoice(const std::string& text) {
  std::vector<std::size_t> indices;
  std::size_t begin = 0;
  while (true) {
    std::size_t end = std::min(text.find('/', begin), text.size());
    std::string piece = text.substr(begin, end - begin);
    if (piece.empty() || piece.size() > 9 ||
        piece.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    indices.push_back(std::stoul(piece));
    if (end == text.size()) break;
    begin = end + 1;
  }
  if (indices.size() > kMaxChoiceDepth) return std::nullopt;
  return indices;
}

// Script actions fail while the script task refuses the runner: say why.
void warnRunnerRefusal(CliContext& context) {
  if (std::optional<std::string> refusal = QuoxelKit::runnerScriptRefusal(context.platform())) {
    warn("script actions cannot run: " + *refusal);
  }
}

}  // namespace

int chooseMenuItem(CliContext& context, QuoxelSync& sync, const Menu& menu,
                   const MenuContext& menuContext, const std::string& choice) {
  std::optional<std::vector<std::size_t>> indices = parseChoice(choice);
  if (!indices)
    return fail("--choose takes I, I/J, I/J/K... (item indices from 0, one per menu level)",
                kExitUsage);
  const Menu* level = &menu;
  const MenuItem* item = nullptr;
  for (std::size_t index : *indices) {
    if (!level || index >= level->items().size()) {
      return fail("the menu has no item " + choice, kExitNo);
    }
    item = &level->items()[index];
    level = item->submenu.get();
  }
  if (item->isSeparatorItem) return fail("item " + choice + " is a separator", kExitNo);
  std::mutex mutex;
  std::optional<std::string> failure;
  performMenuCommand(sync, *item, menuContext, [&](std::optional<std::string> outcome) {
    std::lock_guard lock(mutex);
    failure = std::move(outcome);
  });
  // Outcomes arrive on worker threads; the process must not end before they have. The runner
  // answers only with its exit status, which a file manager does not wait for; we do.
  Platform& platform = context.platform();
  platform.workspace.waitForPendingCompletions();
  platform.userTasks.waitForPendingCompletions();
  std::optional<std::string> runnerFailure =
      platform.workspace.waitForProgramsStartedFrom(runnerAppURL(platform.mainBundle));
  std::lock_guard lock(mutex);
  if (!failure) failure = std::move(runnerFailure);
  return failure ? fail("the chosen command failed: " + *failure, kExitNo) : kExitSuccess;
}

int runnerPathCommand(CliContext& context) {
  std::optional<Url> runner = QuoxelKit::runnerURL(context.platform());
  if (!runner) return fail("there is no Application Scripts folder", kExitNo);
  std::cout << runner->path() << std::endl;
  return kExitSuccess;
}

int runnerInstallCommand(CliContext& context) {
  std::optional<std::string> folder = context.arguments().value("folder");
  bool ok = false;
  if (!folder && isatty(STDIN_FILENO) == 0) {
    // Nobody to ask: the proposed folder is the one the script task runs it from.
    ok = QuoxelKit::installRunnerInProposedFolder(context.platform());
  } else {
    if (folder) context.platformOptions().panelFolder = absolutePath(*folder);
    // The panel may answer on another thread; the answer comes exactly once.
    std::promise<bool> installed;
    QuoxelKit::installRunner(context.platform(),
                             [&installed](bool done) { installed.set_value(done); });
    ok = installed.get_future().get();
  }
  if (!ok) {
    warnRunnerRefusal(context);
  } else if (std::optional<std::string> refusal =
                 QuoxelKit::runnerScriptRefusal(context.platform())) {
    // Written where the script task will not run it.
    warn("runner.sh is installed, but it cannot run: " + *refusal);
    ok = false;
  }
  return answer(ok);
}

int runnerCheckCommand(CliContext& context) {
  const bool ok = QuoxelKit::checkRunnerScriptInstalled(context.platform());
  if (!ok) warnRunnerRefusal(context);
  if (ok && QuoxelKit::runnerScriptIsOutdated(context.platform())) {
    // Usable, but it loses the exit status of the scripts it runs.
    warn("runner.sh is an older version; `quoxel runner install` updates it");
    std::cout << "outdated" << std::endl;
    return kExitSuccess;
  }
  return answer(ok);
}

// Prints one line per path in the order given. The exit code is success whatever the answers are,
// since several paths have no single verdict.
int blacklistCommand(CliContext& context) {
  for (const std::string& path : context.arguments().positional) {
    std::cout << trueOrFalse(QuoxelKit::isApplicationInBlacklist(path)) << "\n";
  }
  std::cout << std::flush;
  return kExitSuccess;
}

int extensionStatusCommand(CliContext& context) {
  for (const ExtensionManagement::HostStatus& host :
       context.platform().extensionManagement.hostStatuses()) {
    std::cout << host.host << ": installed " << trueOrFalse(host.installed) << ", enabled "
              << trueOrFalse(host.enabled) << "\n";
  }
  // The per-host lines are information only; this last answer alone decides the exit code.
  std::cout << "enabled: ";
  return answer(QuoxelKit::checkExtensionEnabled(context.platform()));
}

int extensionPreferencesCommand(CliContext& context) {
  Status shown = QuoxelKit::showExtensionPreferences(context.platform());
  if (shown.ok()) return kExitSuccess;
  // Where no file manager opens its extension settings from outside, telling the user where
  // they are is the job done; it fails only when no file manager is there to tell about.
  if (context.platform().extensionManagement.hostStatuses().empty()) {
    return fail(shown.message(), kExitNo);
  }
  std::cout << shown.message() << "\n";
  return kExitSuccess;
}

namespace {

// Opens the host application; the error when it could not be started.
std::optional<std::string> showMainApp(CliContext& context) {
  std::promise<std::optional<std::string>> outcome;
  openHostApplication(context.platform(), [&outcome](const std::shared_ptr<RunningApplication>&,
                                                     const std::optional<std::string>& error) {
    outcome.set_value(error);
  });
  std::optional<std::string> error = outcome.get_future().get();
  context.platform().workspace.waitForPendingCompletions();
  return error;
}

}  // namespace

bool showSettingsWindow(CliContext& context) { return !showMainApp(context).has_value(); }

int openHostCommand(CliContext& context) {
  std::optional<std::string> error = showMainApp(context);
  return error ? fail(*error, kExitNo) : kExitSuccess;
}

int addFolderCommand(CliContext& context) {
  const std::vector<std::string>& operands = context.arguments().positional;
  std::optional<Url> folder;
  if (!operands.empty()) folder = Url::fileURLWithPath(absolutePath(operands[0]));
  requestAddFolder(context.platform(), folder);
  context.platform().workspace.waitForPendingCompletions();
  return kExitSuccess;
}

}  // namespace quoxel::cli
