// What the host application asks of the kit: the runner script, the extension's state, the
// blacklist, the host and runner applications; and delivering a chosen menu item.
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "actions/perform_menu_command.h"
#include "frontends/cli/commands.h"
#include "kit/quoxel_kit.h"

namespace quoxel::cli {
namespace {

const char* trueOrFalse(bool value) { return value ? "true" : "false"; }

int answer(bool value) {
  std::cout << trueOrFalse(value) << std::endl;
  return value ? kExitSuccess : kExitNo;
}

// "I" or "I/J": non-negative decimal indices.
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
  if (indices.size() > 2) return std::nullopt;
  return indices;
}

int runnerInstall(CliContext& context, const ParsedArguments& args) {
  if (std::optional<std::string> folder = args.value("folder")) {
    context.platformOptions().panelFolder = absolutePath(*folder);
  }
  // The panel may answer on another thread; the answer comes exactly once.
  std::promise<bool> installed;
  QuoxelKit::installRunner(context.platform(), [&installed](bool ok) { installed.set_value(ok); });
  return answer(installed.get_future().get());
}

}  // namespace

int chooseMenuItem(CliContext& context, QuoxelSync& sync, const Menu& menu,
                   const std::string& choice) {
  std::optional<std::vector<std::size_t>> indices = parseChoice(choice);
  if (!indices) return fail("--choose takes I or I/J (item indices from 0)", kExitUsage);
  const Menu* level = &menu;
  const MenuItem* item = nullptr;
  for (std::size_t index : *indices) {
    if (!level || index >= level->items().size()) {
      return fail("the menu has no item " + choice, kExitNo);
    }
    item = &level->items()[index];
    level = item->submenu.get();
  }
  std::mutex mutex;
  std::optional<std::string> failure;
  performMenuCommand(sync, *item, [&](std::optional<std::string> outcome) {
    std::lock_guard lock(mutex);
    failure = std::move(outcome);
  });
  // Outcomes arrive on worker threads; the process must not end before they have.
  context.platform().workspace.waitForPendingCompletions();
  context.platform().userTasks.waitForPendingCompletions();
  std::lock_guard lock(mutex);
  return failure ? fail("the chosen command failed: " + *failure, kExitNo) : kExitSuccess;
}

int runnerCommand(CliContext& context) {
  std::optional<ParsedArguments> args = context.parse({}, {"folder"});
  if (!args) return kExitUsage;
  if (args->positional.size() != 1) return fail("runner takes path, install or check", kExitUsage);
  const std::string& verb = args->positional[0];
  if (verb != "install" && args->has("folder")) {
    return fail("--folder goes with runner install", kExitUsage);
  }
  if (verb == "path") {
    std::optional<Url> runner = QuoxelKit::runnerURL(context.platform());
    if (!runner) return fail("there is no Application Scripts folder", kExitNo);
    std::cout << runner->path() << std::endl;
    return kExitSuccess;
  }
  if (verb == "install") return runnerInstall(context, *args);
  if (verb == "check") return answer(QuoxelKit::checkRunnerScriptInstalled(context.platform()));
  return fail("runner takes path, install or check", kExitUsage);
}

int blacklistCommand(CliContext& context) {
  std::optional<ParsedArguments> args = context.parse({}, {});
  if (!args) return kExitUsage;
  if (args->positional.empty()) return fail("blacklist takes one or more paths", kExitUsage);
  for (const std::string& path : args->positional) {
    std::cout << trueOrFalse(QuoxelKit::isApplicationInBlacklist(path)) << "\n";
  }
  std::cout << std::flush;
  return kExitSuccess;
}

int extensionCommand(CliContext& context) {
  std::optional<ParsedArguments> args = context.parse({}, {});
  if (!args) return kExitUsage;
  const std::string verb = args->positional.size() == 1 ? args->positional[0] : "";
  if (verb == "status") {
    for (const ExtensionManagement::HostStatus& host :
         context.platform().extensionManagement.hostStatuses()) {
      std::cout << host.host << ": installed " << trueOrFalse(host.installed) << ", enabled "
                << trueOrFalse(host.enabled) << "\n";
    }
    std::cout << "enabled: ";
    return answer(QuoxelKit::checkExtensionEnabled(context.platform()));
  }
  if (verb == "preferences") {
    Status shown = QuoxelKit::showExtensionPreferences(context.platform());
    return shown.ok() ? kExitSuccess : fail(shown.message(), kExitNo);
  }
  return fail("extension takes status or preferences", kExitUsage);
}

namespace {

// Opens the host application; the error when it could not be started.
std::optional<std::string> showMainApp(CliContext& context) {
  std::promise<std::optional<std::string>> outcome;
  QuoxelKit::showMainApp(context.platform(), [&outcome](std::shared_ptr<RunningApplication>,
                                                        std::optional<std::string> error) {
    outcome.set_value(error);
  });
  std::optional<std::string> error = outcome.get_future().get();
  context.platform().workspace.waitForPendingCompletions();
  return error;
}

}  // namespace

bool openHostApplication(CliContext& context) { return !showMainApp(context).has_value(); }

int openHostCommand(CliContext& context) {
  std::optional<ParsedArguments> args = context.parse({}, {});
  if (!args) return kExitUsage;
  if (!args->positional.empty()) return fail("open-host takes no operands", kExitUsage);
  std::optional<std::string> error = showMainApp(context);
  return error ? fail(*error, kExitNo) : kExitSuccess;
}

int addFolderCommand(CliContext& context) {
  std::optional<ParsedArguments> args = context.parse({}, {});
  if (!args) return kExitUsage;
  if (args->positional.size() > 1) return fail("add-folder takes at most one path", kExitUsage);
  std::optional<Url> folder;
  if (!args->positional.empty()) folder = Url::fileURLWithPath(absolutePath(args->positional[0]));
  QuoxelKit::openFolderPanel(context.platform(), folder);
  context.platform().workspace.waitForPendingCompletions();
  return kExitSuccess;
}

}  // namespace quoxel::cli
