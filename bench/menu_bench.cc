// Menus as a file manager asks for them on its main thread, over the Linux platform and the real
// settings file: warm (settings unchanged), cold (every cache empty, or right after a settings
// change), beside the same items built from records in memory, a bare parse and decode of the
// same settings, and a rescan of as many desktop files as a KDE-style file manager reads; then
// growth in actions, selected items and watched folders, application icons looked up by path,
// and hostile icons beside normal ones; and menus whose actions have conditions.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "bench/bench_support.h"
#include "extension/quoxel_sync.h"
#include "model/json_lists.h"
#include "platform/linux/linux_platform.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_platform.h"
#include "platform/tests/image_bombs.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel::bench {
namespace {

constexpr int kActions = 1000;
constexpr int kSelected = 1000;
constexpr int kWatched = 100;

// The extension over the Linux platform of the bench session, as the extension bundle of the
// build tree, logging into memory. A new one starts with every cache empty.
class LinuxExtension {
 public:
  LinuxExtension() {
    LinuxPlatformOptions options;
    options.bundlePath = QUOXEL_BINARY_DIR "/Quoxel.app/Contents/PlugIns/QuoxelSync.appex";
    services_ = LinuxPlatform::create(options);
    platform_ = std::make_unique<Platform>(withServices(services_->platform(), {.log = &log_}));
    sync_ = std::make_unique<QuoxelSync>(*platform_);
  }

  Platform& platform() { return *platform_; }
  QuoxelSync& sync() { return *sync_; }
  // What the menus are asked for: the items select() chose.
  const MenuContext& context() const { return context_; }
  void select(std::vector<Url> selection) { context_ = {std::move(selection), std::nullopt, {}}; }

  // Selects `count` items inside the last of `watched` watched folders /w/folder<i>.
  void select(int count, int watched) {
    std::vector<Url> selection;
    for (int i = 0; i < count; ++i) {
      selection.push_back(Url::fileURLWithPath("/w/folder" + std::to_string(watched - 1) +
                                               "/item " + std::to_string(i)));
    }
    select(std::move(selection));
  }

 private:
  std::unique_ptr<LinuxPlatform> services_;
  MemoryLog log_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<QuoxelSync> sync_;
  MenuContext context_;
};

// Stores `actionsJson` and `watched` watched folders /w/folder<i> as the settings (before an
// extension starts, so that it hands those folders to the host).
void storeSettings(const std::string& actionsJson, int watched) {
  privateSession();
  LinuxExtension writer;
  std::vector<std::string> folders;
  for (int i = 0; i < watched; ++i) folders.push_back("/w/folder" + std::to_string(i));
  store(writer.platform().defaults, "folders", folderList(folders));
  store(writer.platform().defaults, "actions", actionsJson);
}

const std::string& actionsWithIconsJson(int count) {
  static std::map<int, std::string> lists;
  std::string& json = lists[count];
  if (json.empty()) json = encodeActionList(actionsWithIcons(count));
  return json;
}

void checkedMenu(benchmark::State& state, LinuxExtension& extension, std::size_t items) {
  std::unique_ptr<Menu> menu =
      extension.sync().menuForMenuKind(MenuKind::kContextualMenuForItems, extension.context());
  if (menu->items().size() != items) state.SkipWithError("wrong menu");
  benchmark::DoNotOptimize(menu);
}

// 1,000 actions with icons x 1,000 selected x 100 watched, settings unchanged since the last menu.
void BM_MenuWarm(benchmark::State& state) {
  storeSettings(actionsWithIconsJson(kActions), kWatched);
  LinuxExtension extension;
  extension.select(kSelected, kWatched);
  checkedMenu(state, extension, kActions + 1);
  for (auto _ : state) checkedMenu(state, extension, kActions + 1);
}
BENCHMARK(BM_MenuWarm)->Unit(benchmark::kMillisecond);

// The same items built from records already in memory (icons decoded once before).
void BM_MenuItemsFromRecordsInMemory(benchmark::State& state) {
  privateSession();
  LinuxExtension extension;
  const std::vector<ActionModel> actions = actionsWithIcons(kActions);
  for (std::size_t i = 0; i < actions.size(); ++i) extension.sync().actionMenuItem(i, actions[i]);
  for (auto _ : state) {
    Menu menu("Quoxel");
    for (std::size_t i = 0; i < actions.size(); ++i) {
      menu.addItem(extension.sync().actionMenuItem(i, actions[i]));
    }
    benchmark::DoNotOptimize(menu);
  }
}
BENCHMARK(BM_MenuItemsFromRecordsInMemory)->Unit(benchmark::kMillisecond);

// The first menu of an extension whose caches are all empty (a new process).
void BM_MenuCold(benchmark::State& state) {
  storeSettings(actionsWithIconsJson(kActions), kWatched);
  for (auto _ : state) {
    state.PauseTiming();
    auto extension = std::make_unique<LinuxExtension>();
    extension->select(kSelected, kWatched);
    state.ResumeTiming();
    checkedMenu(state, *extension, kActions + 1);
    state.PauseTiming();
    extension.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuCold)->Unit(benchmark::kMillisecond);

// The first menu after another process renamed one action.
void BM_MenuAfterSettingsChange(benchmark::State& state) {
  std::vector<ActionModel> actions = actionsWithIcons(kActions);
  storeSettings(encodeActionList(actions), kWatched);
  LinuxExtension extension;
  extension.select(kSelected, kWatched);
  LinuxExtension writer;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    actions[0].name = "Renamed " + std::to_string(++round);
    store(writer.platform().defaults, "actions", encodeActionList(actions));
    state.ResumeTiming();
    checkedMenu(state, extension, kActions + 1);
  }
}
BENCHMARK(BM_MenuAfterSettingsChange)->Unit(benchmark::kMillisecond);

// What reading those settings needs at the least: a parse of the same JSON text and a decode of
// every icon.
void BM_BareParseAndIconDecode(benchmark::State& state) {
  const std::string& json = actionsWithIconsJson(kActions);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) {
      state.SkipWithError("parse failed");
    }
    for (simdjson::dom::element record : root.get_array()) {
      std::string_view text;
      if (record["icon"].get_string().get(text) != simdjson::SUCCESS) continue;
      std::optional<Bytes> bytes = base64Decode(text);
      GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
      gdk_pixbuf_loader_write(loader, bytes->data(), bytes->size(), nullptr);
      gdk_pixbuf_loader_close(loader, nullptr);
      benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
      g_object_unref(loader);
    }
  }
}
BENCHMARK(BM_BareParseAndIconDecode)->Unit(benchmark::kMillisecond);

// A KDE-style file manager finds its service menus by scanning a folder and parsing each desktop
// file with GKeyFile: the same for 1,000 actions.
void BM_RescanDesktopFiles(benchmark::State& state) {
  const std::filesystem::path folder = newFolder("servicemenus");
  for (int i = 0; i < kActions; ++i) {
    std::ofstream(folder / ("action-" + std::to_string(i) + ".desktop"))
        << "[Desktop Entry]\nType=Service\nMimeType=all/allfiles;\nActions=run;\n"
           "X-KDE-Priority=TopLevel\n\n[Desktop Action run]\nName=Action "
        << i << "\nIcon=utilities-terminal\nExec=/bin/sh -c 'true' %F\n";
  }
  for (auto _ : state) {
    int actions = 0;
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    for (const gchar* name = g_dir_read_name(dir); name != nullptr; name = g_dir_read_name(dir)) {
      if (!g_str_has_suffix(name, ".desktop")) continue;
      gchar* path = g_build_filename(folder.c_str(), name, nullptr);
      GKeyFile* file = g_key_file_new();
      if (g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, nullptr)) {
        gchar** names =
            g_key_file_get_string_list(file, "Desktop Entry", "Actions", nullptr, nullptr);
        for (gchar** action = names; action != nullptr && *action != nullptr; ++action) {
          const std::string group = std::string("Desktop Action ") + *action;
          for (const char* key : {"Name", "Icon", "Exec"}) {
            g_free(g_key_file_get_locale_string(file, group.c_str(), key, nullptr, nullptr));
          }
          ++actions;
        }
        g_strfreev(names);
      }
      g_key_file_free(file);
      g_free(path);
    }
    g_dir_close(dir);
    if (actions != kActions) state.SkipWithError("wrong number of actions");
  }
}
BENCHMARK(BM_RescanDesktopFiles)->Unit(benchmark::kMillisecond);

// Growth in actions (each with an icon of its own): one item selected in one watched folder.
void BM_MenuWarmByActions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  storeSettings(actionsWithIconsJson(count), 1);
  LinuxExtension extension;
  extension.select(1, 1);
  checkedMenu(state, extension, static_cast<std::size_t>(count) + 1);
  for (auto _ : state) checkedMenu(state, extension, static_cast<std::size_t>(count) + 1);
  state.SetComplexityN(count);
}
BENCHMARK(BM_MenuWarmByActions)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// targetURLs for `selected` items (half inside a watched folder) against `watched` folders.
void BM_TargetURLs(benchmark::State& state) {
  const int selected = static_cast<int>(state.range(0));
  const int watched = static_cast<int>(state.range(1));
  MemoryPlatform memory;
  QuoxelSync sync(memory.platform());
  UrlSet folders;
  for (int i = 0; i < watched; ++i) {
    folders.insert(Url::fileURLWithPath("/home/user/folder" + std::to_string(i)));
  }
  std::vector<Url> selection;
  for (int i = 0; i < selected; ++i) {
    const std::string parent = i % 2 ? "/home/user/folder" : "/home/other/folder";
    selection.push_back(
        Url::fileURLWithPath(parent + std::to_string(i % watched) + "/file " + std::to_string(i)));
  }
  const MenuContext context{std::move(selection), std::nullopt, {}};
  sync.finder().setDirectoryURLs(folders);
  sync.targetURLs(context);  // the watched folders prepared once, as for every later request
  for (auto _ : state) {
    std::vector<Url> targets = sync.targetURLs(context);
    if (targets.size() != static_cast<std::size_t>(selected / 2)) {
      state.SkipWithError("wrong targets");
    }
    benchmark::DoNotOptimize(targets);
  }
}
BENCHMARK(BM_TargetURLs)
    ->ArgsProduct({{1, 100, 10000}, {1, 100, 10000}})
    ->Unit(benchmark::kMillisecond);

// 200 application actions without icons of their own: each icon looked up from the application's
// desktop entry in the icon theme. Warm, then the first menu of a new extension.
void storeApplications() {
  static const std::string json =
      encodeActionList(applicationActions(200, newFolder("applications")));
  storeSettings(json, 1);
}

void BM_MenuApplicationsWarm(benchmark::State& state) {
  storeApplications();
  LinuxExtension extension;
  extension.select(1, 1);
  checkedMenu(state, extension, 201);
  for (auto _ : state) checkedMenu(state, extension, 201);
}
BENCHMARK(BM_MenuApplicationsWarm)->Unit(benchmark::kMillisecond);

void BM_MenuApplicationsCold(benchmark::State& state) {
  storeApplications();
  for (auto _ : state) {
    state.PauseTiming();
    auto extension = std::make_unique<LinuxExtension>();
    extension->select(1, 1);
    state.ResumeTiming();
    checkedMenu(state, *extension, 201);
    state.PauseTiming();
    extension.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuApplicationsCold)->Unit(benchmark::kMillisecond);

// Three actions with hostile icons (a PNG of 8192 x 8192 pixels in about 65 KB, another of
// 8192 x 8191, an SVG of 16384 x 4096), beside three with normal icons of the same formats (two
// PNG, one 32 x 32 SVG), small or of the hostile files' size (128 x 128, about 65 KB): the first
// menu of a new extension, so that every icon is decoded.
void coldMenuWithIcons(benchmark::State& state, const std::vector<Bytes>& icons) {
  std::vector<ActionModel> actions;
  for (const Bytes& icon : icons) {
    ActionModel action({.name = "Hostile", .script = "true", .shell = "/bin/sh"});
    action.icon = icon;
    actions.push_back(std::move(action));
  }
  storeSettings(encodeActionList(actions), 1);
  for (auto _ : state) {
    state.PauseTiming();
    auto extension = std::make_unique<LinuxExtension>();
    extension->select(1, 1);
    // The stand-in for a refused icon, read once per process from the bundle: not the icons' cost.
    extension->platform().mainBundle.imageNamed("TerminalIcon");
    state.ResumeTiming();
    checkedMenu(state, *extension, icons.size() + 1);
    state.PauseTiming();
    extension.reset();
    state.ResumeTiming();
  }
}

void BM_MenuColdThreeHostileIcons(benchmark::State& state) {
  coldMenuWithIcons(
      state, {compressedPng(8192, 8192), compressedPng(8192, 8191), svgDrawing(16384, 4096)});
}
BENCHMARK(BM_MenuColdThreeHostileIcons)->Unit(benchmark::kMillisecond);

void BM_MenuColdThreeNormalIcons(benchmark::State& state) {
  coldMenuWithIcons(state, {distinctIcon(1), distinctIcon(2), svgDrawing(32, 32)});
}
BENCHMARK(BM_MenuColdThreeNormalIcons)->Unit(benchmark::kMillisecond);

void BM_MenuColdThreeNormalIconsOfTheSameFileSize(benchmark::State& state) {
  coldMenuWithIcons(state, {noisyIcon(128), noisyIcon(128), svgDrawing(32, 32)});
}
BENCHMARK(BM_MenuColdThreeNormalIconsOfTheSameFileSize)->Unit(benchmark::kMillisecond);

// Actions with conditions, warm. `conditions(i)` gives the i-th action's, nullopt for none.
std::string conditionedActionsJson(int count,
                                   const std::function<std::optional<ActionConditions>(int)>& of) {
  std::vector<ActionModel> actions;
  for (int i = 0; i < count; ++i) {
    ActionModel action({.name = "Action " + std::to_string(i), .script = "true", .shell = "sh"});
    action.conditions = of(i);
    actions.push_back(std::move(action));
  }
  return encodeActionList(actions);
}

// Selects the items /w/folder0/item <i>.<one of `extensions` in turn>.
void selectTyped(LinuxExtension& extension, int count, const std::vector<std::string>& extensions) {
  std::vector<Url> selection;
  for (int i = 0; i < count; ++i) {
    selection.push_back(
        Url::fileURLWithPath("/w/folder0/item " + std::to_string(i) + "." +
                             extensions[static_cast<std::size_t>(i) % extensions.size()]));
  }
  extension.select(std::move(selection));
}

// The warm menu of one selected photo and 1,000 actions, without conditions (0) and with a
// content type, a name pattern, a number of items and a required program on every action (1),
// all of which hold.
void BM_MenuWarmOneFileConditions(benchmark::State& state) {
  const bool conditioned = state.range(0) != 0;
  storeSettings(conditionedActionsJson(kActions,
                                       [conditioned](int) -> std::optional<ActionConditions> {
                                         if (!conditioned) return std::nullopt;
                                         ActionConditions conditions;
                                         conditions.mimeTypes = {"image/*", "!image/gif"};
                                         conditions.patterns = {"*.png"};
                                         conditions.minItems = 1;
                                         conditions.requiredPrograms = {"sh"};
                                         return conditions;
                                       }),
                1);
  LinuxExtension extension;
  selectTyped(extension, 1, {"png"});
  checkedMenu(state, extension, kActions + 1);
  for (auto _ : state) checkedMenu(state, extension, kActions + 1);
}
BENCHMARK(BM_MenuWarmOneFileConditions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1,000 selected items of five types, 1,000 actions each with type conditions (an image
// action, a text action, an everything-but-PDF action, a media action, a five-type action).
void BM_MenuWarmTypeConditions(benchmark::State& state) {
  const std::vector<std::vector<std::string>> kinds = {
      {"image/*"},
      {"text/plain"},
      {"!application/pdf"},
      {"audio/*", "video/*"},
      {"image/png", "image/jpeg", "text/plain", "application/pdf", "audio/mpeg"}};
  storeSettings(conditionedActionsJson(kActions,
                                       [&kinds](int i) -> std::optional<ActionConditions> {
                                         ActionConditions conditions;
                                         conditions.mimeTypes =
                                             kinds[static_cast<std::size_t>(i) % kinds.size()];
                                         return conditions;
                                       }),
                1);
  LinuxExtension extension;
  selectTyped(extension, kSelected, {"png", "jpg", "txt", "pdf", "mp3"});
  // Only the five-type actions hold for all five types: 200 items and the configuration item.
  checkedMenu(state, extension, kActions / 5 + 1);
  for (auto _ : state) checkedMenu(state, extension, kActions / 5 + 1);
}
BENCHMARK(BM_MenuWarmTypeConditions)->Unit(benchmark::kMillisecond);

// 1,000 selected items and 100 actions with name patterns, half of which hold.
void BM_MenuWarmNamePatterns(benchmark::State& state) {
  constexpr int kPatternActions = 100;
  storeSettings(conditionedActionsJson(kPatternActions,
                                       [](int i) -> std::optional<ActionConditions> {
                                         ActionConditions conditions;
                                         conditions.patterns =
                                             i % 2 ? std::vector<std::string>{"ITEM *", "!*.tmp"}
                                                   : std::vector<std::string>{"*.png", "*.jpg"};
                                         return conditions;
                                       }),
                1);
  LinuxExtension extension;
  selectTyped(extension, kSelected, {"png", "jpg", "txt", "pdf", "mp3"});
  checkedMenu(state, extension, kPatternActions / 2 + 1);
  for (auto _ : state) checkedMenu(state, extension, kPatternActions / 2 + 1);
}
BENCHMARK(BM_MenuWarmNamePatterns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quoxel::bench
