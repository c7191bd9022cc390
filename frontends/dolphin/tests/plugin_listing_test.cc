// Dolphin lists file-item-action plugins under Settings › Configure Dolphin › Context Menu by
// asking KCoreAddons for the plugins in kf5/kfileitemaction and showing each one's name and icon,
// checked unless kservicemenurc turns it off. The built plugin is put where that lookup searches.
#include <gtest/gtest.h>

#include <KPluginMetaData>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>

namespace quoxel {
namespace {

TEST(DolphinPluginListingTest, TheContextMenuSettingsPageListsQuoxelWithItsNameAndIcon) {
  QTemporaryDir pluginRoot;
  ASSERT_TRUE(pluginRoot.isValid());
  const std::filesystem::path folder =
      std::filesystem::path(pluginRoot.path().toStdString()) / "kf5" / "kfileitemaction";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(QUOXEL_DOLPHIN_PLUGIN, folder / "libquoxel-dolphin.so");
  QCoreApplication::setLibraryPaths({pluginRoot.path()});

  const QVector<KPluginMetaData> plugins =
      KPluginMetaData::findPlugins(QStringLiteral("kf5/kfileitemaction"));

  ASSERT_EQ(plugins.size(), 1);
  const KPluginMetaData& plugin = plugins.front();
  EXPECT_EQ(plugin.pluginId(), QStringLiteral("quoxel"));
  EXPECT_EQ(plugin.name(), QStringLiteral("Quoxel"));
  EXPECT_EQ(plugin.iconName(), QStringLiteral("quoxel"));
  EXPECT_TRUE(plugin.isEnabledByDefault());
  EXPECT_TRUE(plugin.supportsMimeType(QStringLiteral("text/plain")));
  EXPECT_TRUE(plugin.supportsMimeType(QStringLiteral("inode/directory")));
}

}  // namespace
}  // namespace quoxel
