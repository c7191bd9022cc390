/*
 * Creates the Linux platform for a bundle in a test home and checks that the host's alerts and
 * open panel come back as the same objects. It also checks that the scripts folder takes its name
 * from the identifier in the bundle's Info.plist, or a default one when there is none.
 */
#include "platform/linux/linux_platform.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_open_panel.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

TEST(LinuxPlatformTest, WiresTheServicesToTheBundleAndTheHostsAlerts) {
  DefaultsTestFolder home;
  ScopedEnvironment homeVariable("HOME", home.path());
  ScopedEnvironment data("XDG_DATA_HOME", home.path() + "/data");
  ScopedEnvironment config("XDG_CONFIG_HOME", home.path() + "/config");
  // Nothing is created at this path, so a connection through this address fails and the session
  // bus of whoever runs the test is left alone.
  ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
  const std::string bundle = home.path() + "/Quoxel.app/Contents/PlugIns/QuoxelSync.appex";
  writeFile(bundle + "/Contents/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleIdentifier</key><string>org.quoxel.Quoxel.QuoxelSync</string>"
            "</dict></plist>\n");

  // The options hold plain pointers to these two, so they are declared before the platforms and
  // outlive them.
  MemoryAlertPresenter alerts;
  MemoryOpenPanel panel;
  LinuxPlatformOptions options;
  options.bundlePath = bundle;
  options.alerts = &alerts;
  options.openPanel = &panel;
  std::unique_ptr<LinuxPlatform> linux = LinuxPlatform::create(options);
  Platform& platform = linux->platform();

  EXPECT_EQ(platform.mainBundle.bundlePath(), bundle);
  EXPECT_EQ(&platform.alerts, &alerts);
  EXPECT_EQ(&platform.openPanel, &panel);
  std::vector<Url> scripts = platform.files.URLsForDirectory(
      SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser);
  // Stops the test before scripts[0] would read from an empty list.
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].path(),
            home.path() + "/data/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync");

  // Without an Info.plist the folder still has a name.
  options.bundlePath = home.path() + "/Bare.app";
  std::unique_ptr<LinuxPlatform> bare = LinuxPlatform::create(options);
  EXPECT_EQ(
      bare->platform()
          .files.URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser)
          .at(0)
          .lastPathComponent(),
      "org.quoxel.Quoxel");
}

}  // namespace
}  // namespace quoxel
