// The extension simulator: menus, the toolbar button and the watched folders as a file manager
// would see them.
#include "frontends/cli/extension_commands.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frontends/cli/commands.h"
#include "frontends/cli/menu_json.h"

namespace quoxel::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kReplaceInvalid = Json::error_handler_t::replace;
// How long `watch` waits for the session bus before it shows the watched set all the same.
constexpr std::chrono::seconds kListeningWait{5};

// Prints on one line, and bytes that are not UTF-8, which a path may contain, are replaced instead
// of making dump throw. std::endl flushes, so a reader of a long-running watch sees each line at
// once.
void printJSON(const Json& json) {
  std::cout << json.dump(-1, ' ', false, kReplaceInvalid) << std::endl;
}

// The extension bundle installed beside this program, "" when the program's path is unknown.
std::string bundleBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return "";
  // Normalizing is purely textual: a program at /opt/q/bin/quoxel gives
  // /opt/q/PlugIns/QuoxelSync.appex.
  return (program.parent_path() / "../PlugIns/QuoxelSync.appex").lexically_normal().string();
}

// --kind by name or by its number, in MenuKind's order.
std::optional<MenuKind> parseKind(const std::string& text) {
  constexpr std::string_view kNames[] = {"items", "background", "sidebar", "toolbar"};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (text == kNames[i] || text == std::to_string(i)) return static_cast<MenuKind>(i);
  }
  return std::nullopt;
}

}  // namespace

Platform& extensionPlatform(CliContext& context) {
  // A bundle path that is already set wins; the default only fills an empty one.
  if (context.platformOptions().bundlePath.empty()) {
    context.platformOptions().bundlePath = bundleBesideProgram();
  }
  return context.platform();
}

std::unique_ptr<QuoxelSync> startExtension(CliContext& context) {
  return std::make_unique<QuoxelSync>(extensionPlatform(context));
}

int menuCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  std::optional<MenuKind> kind = parseKind(args.value("kind").value_or("0"));
  if (!kind) {
    return fail("--kind must be items, background, sidebar or toolbar (or 0, 1, 2, 3)", kExitUsage);
  }

  MenuContext menuContext;
  if (auto selected = args.values.find("select"); selected != args.values.end()) {
    menuContext.selectedItemURLs.emplace();
    for (const std::string& path : selected->second) {
      menuContext.selectedItemURLs->push_back(Url::fileURLWithPath(absolutePath(path)));
    }
  }
  if (std::optional<std::string> path = args.value("target")) {
    menuContext.targetedURL = Url::fileURLWithPath(absolutePath(*path));
  }

  std::unique_ptr<QuoxelSync> sync = startExtension(context);
  std::unique_ptr<Menu> menu = sync->menuForMenuKind(*kind, menuContext);
  if (args.has("json")) {
    printJSON(menuJSON(*menu));
  } else {
    std::cout << menuText(*menu) << std::flush;
  }
  if (std::optional<std::string> choice = args.value("choose")) {
    return chooseMenuItem(context, *sync, *menu, menuContext, *choice);
  }
  return kExitSuccess;
}

int toolbarCommand(CliContext& context) {
  std::unique_ptr<QuoxelSync> sync = startExtension(context);
  const std::optional<Image> image = sync->toolbarItemImage();
  if (context.arguments().has("json")) {
    printJSON(Json{{"name", sync->toolbarItemName()},
                   {"toolTip", sync->toolbarItemToolTip()},
                   {"image", image ? Json{{"name", image->name}, {"template", image->isTemplate}}
                                   : Json(nullptr)}});
  } else {
    std::cout << "name: " << sync->toolbarItemName() << "\n"
              << "tool tip: " << sync->toolbarItemToolTip() << "\n"
              << "image: "
              << (image ? image->name + (image->isTemplate ? " (template)" : "") : "none")
              << std::endl;
  }
  return kExitSuccess;
}

int watchCommand(CliContext& context) {
  // Blocked before any thread starts, so every thread inherits the mask and sigwait below is
  // the only place these signals arrive.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<QuoxelSync> sync = startExtension(context);
  // The first set is printed once changes are heard, so that a change made after it shows.
  if (!sync->waitUntilListening(kListeningWait)) {
    warn("FolderDidUpdate is not heard yet; changes show once the session bus answers");
  }
  std::mutex printing;
  auto print = [&printing](const UrlSet& urls) {
    Json paths = Json::array();
    for (const Url& url : urls) paths.push_back(url.path());
    std::lock_guard lock(printing);
    printJSON(paths);
  };
  sync->finder().setDirectoryObserver(print);
  print(*sync->finder().directoryURLs());
  int received = 0;
  sigwait(&stopSignals, &received);
  sync.reset();  // ends the subscription and the observer before `print` goes away
  return kExitSuccess;
}

}  // namespace quoxel::cli
