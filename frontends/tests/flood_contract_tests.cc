// A flood of notifications on the session bus (anyone there can post): the module keeps
// answering menus, refreshes its items a bounded number of times, and is done with the flood as
// soon as it ends. Runs against each file manager's stand-in host.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "frontends/tests/host_session.h"

namespace quoxel::testing {
namespace {

constexpr int kWatchedFolders = 200;
constexpr int kSignals = 60000;

int itemsUpdatedCount = 0;
void countItemsUpdated(GObject*) { ++itemsUpdatedCount; }

// Posts FolderDidUpdate and ActionDidUpdate in turn, `count` in all, as fast as the bus takes
// them, from a connection of its own.
void flood(int count, std::atomic<bool>& done) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  for (int sent = 0; bus != nullptr && sent < count; ++sent) {
    g_dbus_connection_emit_signal(
        bus, nullptr, "/org/quoxel/DistributedNotificationCenter",
        "org.quoxel.DistributedNotificationCenter", "Posted",
        g_variant_new("(s)", sent % 2 == 0 ? "FolderDidUpdate" : "ActionDidUpdate"), nullptr);
    if (sent % 500 == 499) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  if (bus != nullptr) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  done = true;
}

TEST(FloodContractTest, MenusAreAnsweredAndRefreshesStayBoundedUnderAFlood) {
  HostSession& session = HostSession::get();
  FileManagerHost& host = session.host();
  std::vector<std::string> folders = {session.watched()};
  for (int index = 0; index < kWatchedFolders; ++index) {
    folders.push_back(session.root() + "/flooded/folder " + std::to_string(index));
    std::filesystem::create_directories(folders.back());
  }
  session.storeFolders(folders);
  session.storeActions({applicationAction("/opt/Viewer.app")});
  const std::string inside = session.makeFile(session.watched(), "flooded.txt");
  const std::string late = session.root() + "/late";
  std::filesystem::create_directories(late);
  const std::string lateFile = session.makeFile(late, "a.txt");
  const std::string opens = "Qxf0";  // the first action's item of a file menu
  auto firstItem = [&](const std::string& path) {
    std::vector<ReceivedItem> items = host.fileItems({path});
    return items.empty() ? std::string() : items[0].name;
  };
  // The module subscribes without holding up its first menu: post until it hears.
  int rounds = 0;
  ASSERT_TRUE(HostSession::runUntil([&] {
    if (rounds++ % 40 == 0) {
      EXPECT_TRUE(session.platform().notifications.post("FolderDidUpdate").ok());
    }
    return firstItem(inside) == opens;
  }));
  const bool refreshes = g_signal_lookup("items-updated", G_OBJECT_TYPE(host.provider())) != 0;
  gulong handler = 0;
  if (refreshes) {
    handler =
        g_signal_connect(host.provider(), "items-updated", G_CALLBACK(countItemsUpdated), nullptr);
  }
  HostSession::runUntil([] { return false; }, std::chrono::milliseconds(300));  // settle
  itemsUpdatedCount = 0;

  std::atomic<bool> flooded{false};
  const auto started = std::chrono::steady_clock::now();
  std::thread sender(flood, kSignals, std::ref(flooded));
  int menus = 0;
  while (!flooded) {
    EXPECT_EQ(firstItem(inside), opens) << "a menu asked for during the flood";
    ++menus;
    HostSession::runUntil([] { return false; }, std::chrono::milliseconds(10));
  }
  sender.join();
  const auto floodTime = std::chrono::steady_clock::now() - started;
  EXPECT_GT(menus, 0);

  // A change made after the flood is seen without working through the flood first.
  folders.push_back(late);
  session.storeFolders(folders);
  ASSERT_TRUE(session.platform().notifications.post("FolderDidUpdate").ok());
  EXPECT_TRUE(HostSession::runUntil([&] { return firstItem(lateFile) == opens; }))
      << "the module is still busy with the flood";
  const int duringFlood = itemsUpdatedCount;
  // Then nothing is left to do but what was owed: one refresh running and one more at most.
  HostSession::runUntil([] { return false; }, std::chrono::seconds(1));
  if (refreshes) {
    g_signal_handler_disconnect(host.provider(), handler);
    // Refreshes come at most once a tenth of a second, however much arrives.
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(floodTime).count() / 100;
    EXPECT_LE(duringFlood, tenths + 12) << "in " << tenths << " tenths of a second";
    EXPECT_LE(itemsUpdatedCount - duringFlood, 2) << "refreshes still queued after the flood";
  }
  session.storeFolders({session.watched()});
}

}  // namespace
}  // namespace quoxel::testing
