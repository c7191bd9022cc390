// Menus as a file manager asks for them, on its main thread: 1,000 enabled actions with distinct
// PNG icons, 1,000 selected items, 100 watched folders, read from the real settings file; beside
// the same items built from records already in memory (with and without decoding every icon
// again), and the target filter for 10,000 items against 1,000 watched folders.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "extension/quoxel_sync.h"
#include "model/action_icon.h"
#include "model/action_model.h"
#include "model/folder_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_platform.h"
#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

constexpr int kActions = 1000;
constexpr int kSelected = 1000;
constexpr int kWatched = 100;

// The extension over the Linux platform in a private home (settings file, no session bus), as
// the extension bundle of the build tree, logging into memory.
class LinuxExtension {
 public:
  LinuxExtension() {
    std::string pattern = std::filesystem::temp_directory_path() / "quoxel-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    home_ = pattern;
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_ / "no-bus").string()).c_str(), 1);
    LinuxPlatformOptions options;
    options.bundlePath = (std::filesystem::canonical("/proc/self/exe").parent_path() /
                          "../Quoxel.app/Contents/PlugIns/QuoxelSync.appex")
                             .lexically_normal();
    services_ = LinuxPlatform::create(options);
    const Platform& base = services_->platform();
    platform_ = std::make_unique<Platform>(
        Platform{base.defaults, base.finder, base.extensionManagement, base.mainBundle, base.images,
                 base.notifications, log_, base.workspace, base.userTasks, base.files, base.alerts,
                 base.openPanel});
  }
  ~LinuxExtension() { std::filesystem::remove_all(home_); }

  Platform& platform() { return *platform_; }
  const std::filesystem::path& home() const { return home_; }

  void store(const std::string& key, const std::string& json) {
    if (!platform_->defaults.initWithSuiteName(kSharedSuiteName)
             ->setObject(key, PlistValue(bytesFromText(json)))
             .ok()) {
      std::abort();
    }
  }

 private:
  std::filesystem::path home_;
  std::unique_ptr<LinuxPlatform> services_;
  MemoryLog log_;
  std::unique_ptr<Platform> platform_;
};

// Actions whose icons are distinct 32x32 PNG files.
std::vector<ActionModel> actionsWithIcons(const ImageService& images) {
  std::vector<ActionModel> actions;
  for (int i = 0; i < kActions; ++i) {
    ActionModel action(ActionType::script, "Action " + std::to_string(i), "true", "/bin/sh");
    const Image icon = solidImage(
        32, 32, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0x80, 0xff});
    Result<Bytes> png = images.encodePng(icon);
    if (!png.ok()) std::abort();
    action.icon = png.value();
    actions.push_back(std::move(action));
  }
  return actions;
}

// The watched folders /w/000 ... and a selection inside the last of them.
void setUpFolders(LinuxExtension& extension) {
  std::vector<FolderModel> folders;
  for (int i = 0; i < kWatched; ++i) {
    folders.emplace_back(Url::fileURLWithPath("/w/folder" + std::to_string(i) + "/"), true);
  }
  extension.store("folders", encodeFolderList(folders));
  std::vector<Url> selection;
  for (int i = 0; i < kSelected; ++i) {
    selection.push_back(Url::fileURLWithPath("/w/folder" + std::to_string(kWatched - 1) + "/item " +
                                             std::to_string(i)));
  }
  extension.platform().finder.setSelection(selection, std::nullopt);
}

void BM_MenuFromSettingsFile(benchmark::State& state) {
  LinuxExtension extension;
  extension.store("actions", encodeActionList(actionsWithIcons(extension.platform().images)));
  setUpFolders(extension);
  QuoxelSync sync(extension.platform());
  for (auto _ : state) {
    std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems);
    if (menu->items().size() != kActions + 1) state.SkipWithError("wrong menu");
    benchmark::DoNotOptimize(menu);
  }
}
BENCHMARK(BM_MenuFromSettingsFile)->Unit(benchmark::kMillisecond);

void BM_MenuItemsFromRecordsInMemory(benchmark::State& state) {
  LinuxExtension extension;
  const std::vector<ActionModel> actions = actionsWithIcons(extension.platform().images);
  QuoxelSync sync(extension.platform());
  for (auto _ : state) {
    Menu menu("Quoxel");
    for (std::size_t i = 0; i < actions.size(); ++i)
      menu.addItem(sync.actionMenuItem(i, actions[i]));
    benchmark::DoNotOptimize(menu);
  }
}
BENCHMARK(BM_MenuItemsFromRecordsInMemory)->Unit(benchmark::kMillisecond);

// What every menu would cost if each icon were decoded again.
void BM_MenuItemImagesDecodedEveryTime(benchmark::State& state) {
  LinuxExtension extension;
  const std::vector<ActionModel> actions = actionsWithIcons(extension.platform().images);
  for (auto _ : state) {
    for (const ActionModel& action : actions) {
      benchmark::DoNotOptimize(nsImage(action, extension.platform()));
    }
  }
}
BENCHMARK(BM_MenuItemImagesDecodedEveryTime)->Unit(benchmark::kMillisecond);

// 10,000 selected items against 1,000 watched folders; state.range(0) = 1 hands the host a new
// watched set (same folders) before every call, so the folders are prepared afresh each time.
void BM_TargetURLs(benchmark::State& state) {
  MemoryPlatform memory;
  QuoxelSync sync(memory.platform());
  UrlSet watched;
  for (int i = 0; i < 1000; ++i) {
    watched.insert(Url::fileURLWithPath("/home/user/folder" + std::to_string(i)));
  }
  std::vector<Url> selection;
  for (int i = 0; i < 10000; ++i) {
    // Half inside a watched folder, half outside every one.
    const std::string parent = i % 2 ? "/home/user/folder" : "/home/other/folder";
    selection.push_back(
        Url::fileURLWithPath(parent + std::to_string(i % 1000) + "/file " + std::to_string(i)));
  }
  memory.finder().setSelection(selection, std::nullopt);
  memory.finder().setDirectoryURLs(watched);
  for (auto _ : state) {
    if (state.range(0) == 1) {
      state.PauseTiming();
      memory.finder().setDirectoryURLs(watched);
      state.ResumeTiming();
    }
    std::vector<Url> targets = sync.targetURLs();
    if (targets.size() != 5000) state.SkipWithError("wrong targets");
    benchmark::DoNotOptimize(targets);
  }
}
BENCHMARK(BM_TargetURLs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quoxel
