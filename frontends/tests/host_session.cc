#include "frontends/tests/host_session.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "kit/quoxel_kit.h"
#include "model/folder_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"

namespace quoxel::testing {
namespace {

void makeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  // Set apart from creation so that the umask has no say; the XDG rules ask for 0700 on the
  // runtime folder.
  g_chmod(path.c_str(), 0700);
}

// dbus-daemon prints its address and pid on two lines.
void startBus(int* pid) {
  gchar* out = nullptr;
  GError* error = nullptr;
  // With --fork the started process exits once the daemon is in the background, so the synchronous
  // spawn below returns while the bus goes on running.
  const gchar* argv[] = {"dbus-daemon",       "--session",     "--fork",
                         "--print-address=1", "--print-pid=1", nullptr};
  gint status = 0;
  // On failure `*pid` is left alone. It stays 0, and tearDown then has no daemon to stop.
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                    nullptr, &out, nullptr, &status, &error)) {
    ADD_FAILURE() << "cannot start dbus-daemon: " << error->message;
    g_error_free(error);
    return;
  }
  // Output such as "ADDRESS\nPID\n" splits into the address, the pid and an empty rest.
  gchar** lines = g_strsplit(out, "\n", 3);
  if (lines[0] && lines[1]) {
    g_setenv("DBUS_SESSION_BUS_ADDRESS", lines[0], TRUE);
    *pid = std::atoi(lines[1]);
  }
  g_strfreev(lines);
  g_free(out);
}

class SessionEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { HostSession::get().setUp(); }
  void TearDown() override { HostSession::get().tearDown(); }
};

// Registration happens during static initialisation, before the tests are run. GoogleTest takes
// ownership of the object and deletes it, hence the bare `new`.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

}  // namespace

HostSession& HostSession::get() {
  static HostSession session;
  return session;
}

void HostSession::setUp() {
  // A critical in the module is a failure, as in a file manager run with G_DEBUG=fatal-criticals.
  g_log_set_always_fatal(GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
  char pattern[] = "/tmp/quoxel-host-XXXXXX";
  root_ = g_mkdtemp(pattern);
  for (const char* folder : {"home", "config", "data", "cache", "runtime", "watched", "outside"}) {
    makeFolder(root_ + "/" + folder);
  }
  makeFolder(root_ + "/data/quoxel/Application Scripts");
  // A theme icon of the session's own, in the user's part of hicolor (every theme's fallback),
  // there before the module first looks into the icon theme.
  makeFolder(root_ + "/data/icons/hicolor/scalable/apps");
  std::filesystem::copy_file(
      QUOXEL_SOURCE_DIR "/resources/images/MenuIcon.svg",
      root_ + "/data/icons/hicolor/scalable/apps/" + kThemeIconName + ".svg");
  g_setenv("HOME", (root_ + "/home").c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), TRUE);
  g_setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), TRUE);
  g_setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), TRUE);
  // dconf would tie the process to the test's bus and end it when the bus stops.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  // GVfs would start its daemons on the test's bus, and their FUSE mount in the runtime folder
  // outlives the bus: local files need none of it.
  g_setenv("GIO_USE_VFS", "local", TRUE);
  // A language Quoxel has no catalogue for, so its own texts stay English, given by its country.
  g_setenv("LANGUAGE", "nl_BE", TRUE);
  g_unsetenv("DISPLAY");
  g_unsetenv("WAYLAND_DISPLAY");
  startBus(&busPid_);

  LinuxPlatformOptions options;
  options.bundlePath = extensionBundle();
  options.panelFolder = root_ + "/data/quoxel/Application Scripts";
  linux_ = LinuxPlatform::create(options);
  ASSERT_TRUE(linux_);
  storeFolders({watched()});
  host_ = makeFileManagerHost();
  EXPECT_EQ(host_->loadError(), "");
}

void HostSession::tearDown() {
  // Host and platform are released while the bus still runs; the bus is stopped next and the
  // folders are removed last.
  host_.reset();
  linux_.reset();
  // The check matters: kill with pid 0 would signal the test's whole process group.
  if (busPid_ > 0) kill(busPid_, SIGTERM);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string HostSession::makeFile(const std::string& folder, const std::string& name) const {
  std::string path = folder + "/" + name;
  std::ofstream(path) << "content\n";
  return path;
}

// Replaces the stored list rather than adding to it. A failed ASSERT leaves only this function, so
// the calling test carries on, marked as failed.
void HostSession::storeFolders(const std::vector<std::string>& folders) {
  std::vector<FolderModel> records;
  for (const std::string& folder : folders)
    records.emplace_back(Url::fileURLWithPath(folder), true);
  auto suite = platform().defaults.initWithSuiteName(kSharedSuiteName);
  ASSERT_TRUE(suite->setObject("folders", bytesFromText(encodeFolderList(records))).ok());
}

void HostSession::storeActions(const std::vector<ActionModel>& actions) {
  auto suite = platform().defaults.initWithSuiteName(kSharedSuiteName);
  ASSERT_TRUE(suite->setObject("actions", bytesFromText(encodeActionList(actions))).ok());
}

void HostSession::storeBool(const std::string& key, bool value) {
  auto suite = platform().defaults.initWithSuiteName(kSharedSuiteName);
  ASSERT_TRUE(suite->setObject(key, value).ok());
}

// Waits for the kit's callback by serving the main context. `done` is set after `installed`, so
// once the wait ends the result is already in place; the atomics keep that true even if the
// callback comes from another thread.
void HostSession::installRunner() {
  std::atomic<bool> installed{false};
  std::atomic<bool> done{false};
  QuoxelKit::installRunner(platform(), [&](bool ok) {
    installed = ok;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done.load(); }));
  ASSERT_TRUE(installed.load());
}

// `done` is tested before the deadline, so a condition that already holds succeeds whatever the
// limit. A `done` that stays false simply serves the context for the whole limit, which tests use
// to let things settle.
bool HostSession::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE keeps the iteration from blocking when no event is pending; otherwise the deadline
    // might not be looked at again. The 5 ms sleep keeps the loop from spinning.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
  return true;
}

ActionModel markerAction(const std::string& name) {
  return ActionModel({.name = name,
                      .script = "for target in $1; do echo ran > \"$target.ran\"; done",
                      .shell = "/bin/sh"});
}

ActionModel applicationAction(const std::string& path) { return ActionModel(path); }

}  // namespace quoxel::testing
