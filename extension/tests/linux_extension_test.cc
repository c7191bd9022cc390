// The extension on the Linux platform: the real settings file, a private D-Bus session bus,
// notifications posted by another process, and the bundle laid out in the build tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "extension/extension_bundle_identifier.h"
#include "extension/quoxel_sync.h"
#include "extension/tests/suite_writer.h"
#include "extension/tests/watched_sets.h"
#include "model/action_icon.h"
#include "platform/linux/linux_platform.h"
#include "platform/memory/memory_log.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kPatience{20};
constexpr char kBuiltBundle[] = QUOXEL_BINARY_DIR "/Quoxel.app/Contents/PlugIns/QuoxelSync.appex";

// A private home for one test: HOME and the XDG folders point into a fresh temporary folder.
class TempHome {
 public:
  TempHome() {
    std::string pattern = (fs::temp_directory_path() / "quoxel-ext-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const char* sub : {"home", "config", "data", "run"}) fs::create_directories(root_ / sub);
    chmod((root_ / "run").c_str(), 0700);
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    unsetenv("DISPLAY");  // no autolaunched bus
    // Keeps GSettings off the user's dconf, whose session-bus connection ends the process with
    // SIGTERM once the test's private bus stops.
    setenv("GSETTINGS_BACKEND", "memory", 1);
  }
  ~TempHome() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// The Linux platform running as the extension bundle of the build tree.
std::unique_ptr<LinuxPlatform> makeLinuxPlatform() {
  LinuxPlatformOptions options;
  options.bundlePath = kBuiltBundle;
  return LinuxPlatform::create(options);
}

TEST(LinuxExtensionTest, FolderDidUpdateFromAnotherProcessReplacesTheWatchedSet) {
  TempHome home;
  PrivateBus bus((home.root() / "run").string());
  ASSERT_TRUE(bus.started()) << "dbus-daemon did not start";
  const std::string work = (home.root() / "home/Work").string();
  const std::string photos = (home.root() / "home/Photos").string();

  std::unique_ptr<LinuxPlatform> services = makeLinuxPlatform();
  MemoryLog log;
  Platform platform = withServices(services->platform(), {.log = &log});
  testing::SuiteWriter writer(platform.defaults);
  writer.folders({{work, true}, {photos, false}});
  ASSERT_TRUE(fs::exists(home.root() / "config/quoxel/K7XQ2WMT4R.quoxel.plist"));

  testing::WatchedSets watched;
  {
    QuoxelSync sync(platform, watched.observer());
    ASSERT_TRUE(sync.waitUntilListening(kPatience));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].message;
    ASSERT_EQ(watched.sets(), (testing::PathSets{{work}}));

    writer.folders({{work, false}, {photos, true}});
    ASSERT_EQ(
        std::system("dbus-send --session --type=signal /org/quoxel/DistributedNotificationCenter "
                    "org.quoxel.DistributedNotificationCenter.Posted string:FolderDidUpdate"),
        0);
    EXPECT_TRUE(watched.waitFor({photos})) << "no reload after FolderDidUpdate";

    // The menu follows the new set: an item in the old folder is no longer a target.
    EXPECT_TRUE(
        sync.targetURLs({std::vector<Url>{Url::fileURLWithPath(work + "/a")}, std::nullopt, {}})
            .empty());
  }
}

// The error lines logged so far, once at least `count` are there (or after a while).
std::vector<MemoryLog::Line> awaitLines(const MemoryLog& log, std::size_t count) {
  for (int wait = 0; wait < 2000 && log.lines().size() < count; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return log.lines();
}

// A bus that is missing, or that accepts connections and never answers: the extension starts
// and serves its first menu without waiting for it, and says once that live reload is off.
TEST(LinuxExtensionTest, ABusThatIsMissingOrSilentNeverHoldsUpStartOrMenus) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "missing");
    TempHome home;
    const std::string socket = (home.root() / "run/bus").string();
    std::optional<SilentSocket> silentBus;
    if (silent) silentBus.emplace(socket);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    std::unique_ptr<LinuxPlatform> services = makeLinuxPlatform();
    MemoryLog log;
    Platform platform = withServices(services->platform(), {.log = &log});
    testing::SuiteWriter writer(platform.defaults);
    const std::string work = (home.root() / "home/Work").string();
    writer.folders({{work, true}});
    writer.actions({testing::scriptAction("Echo")});

    QuoxelSync sync(platform);
    const MenuContext context{
        std::vector<Url>{Url::fileURLWithPath(work + "/a")}, std::nullopt, {}};
    std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context);
    ASSERT_EQ(menu->items().size(), 2u);
    EXPECT_EQ(menu->items()[0].title, "Echo");
    if (silent) {
      // The bus has five seconds to answer; start and menu did not wait for it.
      EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(
        log.nslogLines(),
        (std::vector<std::string>{std::string("FinderSync() launched from ") + kBuiltBundle}));
    const std::vector<MemoryLog::Line> lines = awaitLines(log, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::kError);
    EXPECT_NE(lines[0].message.find("FolderDidUpdate cannot be heard"), std::string::npos)
        << lines[0].message;
  }
}

TEST(LinuxExtensionTest, NamedImagesAndStringsComeFromTheBuiltBundle) {
  TempHome home;
  struct Row {
    const char* language;
    const char* addFolder;
  };
  const Row rows[] = {{"en", "Watch “Downloads” with Quoxel"},
                      {"de", "„Downloads“ mit Quoxel beobachten"},
                      {"fr", "Surveiller « Downloads » avec Quoxel"},
                      {"es", "Vigilar «Downloads» con Quoxel"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    setenv("LANGUAGE", row.language, 1);
    setenv("LANG", "C.UTF-8", 1);
    std::unique_ptr<LinuxPlatform> services = makeLinuxPlatform();
    MemoryLog log;
    Platform platform = withServices(services->platform(), {.log = &log});
    QuoxelSync sync(platform);
    EXPECT_EQ(
        sync.addFolderMenuItem({std::nullopt, Url::fileURLWithPath("/home/a/Downloads"), {}}).title,
        row.addFolder);
  }
  unsetenv("LANGUAGE");

  std::unique_ptr<LinuxPlatform> services = makeLinuxPlatform();
  MemoryLog log;
  Platform platform = withServices(services->platform(), {.log = &log});
  QuoxelSync sync(platform);
  const std::optional<Image> toolbar = sync.toolbarItemImage();
  ASSERT_TRUE(toolbar);
  EXPECT_EQ(toolbar->name, "QuoxelIcon");
  EXPECT_TRUE(toolbar->isTemplate);
  EXPECT_EQ(toolbar->pixelWidth, 16);

  std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems, {});
  ASSERT_EQ(menu->items().size(), 2u);
  ASSERT_TRUE(menu->items()[0].image);
  EXPECT_EQ(menu->items()[0].image->name, "AddFolderIcon");
  ASSERT_TRUE(menu->items()[1].image);
  EXPECT_EQ(menu->items()[1].image->name, "MenuIcon");

  for (ActionType type : {ActionType::application, ActionType::script}) {
    const Image image = nsImage(
        ActionModel({.actionType = type, .name = "x", .script = "", .shell = "/bin/sh"}), platform);
    EXPECT_EQ(image.name, type == ActionType::application ? "AppIcon" : "TerminalIcon");
    EXPECT_EQ(image.pixelWidth, 16);
  }

  // The extension's Application Scripts folder is named after the built bundle's identifier, and
  // the host kit installs runner.sh in the folder named after the constant: they must agree.
  EXPECT_EQ(platform.mainBundle.bundleIdentifier(), std::string(ExtensionBundleIdentifier));
}

}  // namespace
}  // namespace quoxel
