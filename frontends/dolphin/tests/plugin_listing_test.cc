// Dolphin lists file-item-action plugins under Settings › Configure Dolphin › Context Menu by
// asking KCoreAddons for the plugins in kf5/kfileitemaction (KDE Frameworks 5) or
// kf6/kfileitemaction (6) and showing each one's name and icon, checked unless kservicemenurc's
// [Show] group sets the plugin's id to false. The built plugin is put where that lookup searches.
#include <gtest/gtest.h>

#include <KPluginMetaData>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/linux/linux_extension_management.h"
#include "platform/tests/scoped_environment.h"

namespace quoxel {
namespace {

class DolphinPluginListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    const std::filesystem::path folder = this->folder() / QUOXEL_DOLPHIN_PLUGIN_SUBDIR;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(QUOXEL_DOLPHIN_PLUGIN, folder / "libquoxel-dolphin.so");
    QCoreApplication::setLibraryPaths({root_.path()});
  }

  std::filesystem::path folder() const { return root_.path().toStdString(); }

  static QVector<KPluginMetaData> listed() {
    return KPluginMetaData::findPlugins(QStringLiteral(QUOXEL_DOLPHIN_PLUGIN_SUBDIR));
  }

  QTemporaryDir root_;
};

TEST_F(DolphinPluginListingTest, TheContextMenuSettingsPageListsQuoxelWithItsNameAndIcon) {
  const QVector<KPluginMetaData> plugins = listed();

  ASSERT_EQ(plugins.size(), 1);
  const KPluginMetaData& plugin = plugins.front();
  EXPECT_EQ(plugin.name(), QStringLiteral("Quoxel"));
  EXPECT_EQ(plugin.iconName(), QStringLiteral("quoxel-dolphin"));
  EXPECT_TRUE(plugin.isEnabledByDefault());
  EXPECT_TRUE(plugin.supportsMimeType(QStringLiteral("text/plain")));
  EXPECT_TRUE(plugin.supportsMimeType(QStringLiteral("inode/directory")));
}

// Switching Quoxel off on that page writes the plugin's id, as KCoreAddons reports it, into
// kservicemenurc: Quoxel's own status must read that very key.
TEST_F(DolphinPluginListingTest, SwitchedOffInDolphinsSettingsIsWhatQuoxelReports) {
  const QVector<KPluginMetaData> plugins = listed();
  ASSERT_EQ(plugins.size(), 1);
  const std::string id = plugins.front().pluginId().toStdString();

  std::filesystem::create_directories(folder() / "bin");
  std::filesystem::create_directories(folder() / "config");
  std::ofstream(folder() / "bin/dolphin") << "#!/bin/sh\n";
  std::filesystem::permissions(folder() / "bin/dolphin", std::filesystem::perms::owner_all);
  ScopedEnvironment path("PATH", (folder() / "bin").string());
  ScopedEnvironment pluginPath("QT_PLUGIN_PATH", folder().string());
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder() / "config").string());
  const auto dolphinEnabled = [] {
    for (const auto& status : makeLinuxExtensionManagement()->hostStatuses()) {
      if (status.host == "dolphin") return status.installed && status.enabled;
    }
    return false;
  };

  EXPECT_TRUE(dolphinEnabled());
  std::ofstream(folder() / "config/kservicemenurc") << "[Show]\n" << id << "=false\n";
  EXPECT_FALSE(dolphinEnabled()) << "kservicemenurc switches off " << id;
  std::ofstream(folder() / "config/kservicemenurc") << "[Show]\n" << id << "=true\n";
  EXPECT_TRUE(dolphinEnabled());
}

}  // namespace
}  // namespace quoxel
