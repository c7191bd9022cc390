// The stored forms of the settings, read through the real property-list file suite.
#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/tests/temp_folder.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"

namespace quoxel {
namespace {

constexpr char kFolders[] = R"([{"folder":"file:///srv/a%20b/","isEnabled":true}])";

std::string xmlSettings(const std::string& entries) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)" + entries +
         "</dict>\n</plist>\n";
}

class SharedSettingFileTest : public ::testing::Test {
 protected:
  std::filesystem::path settingsFile() const {
    return folder_.path() / "quoxel" / (std::string(kSharedSuiteName) + ".plist");
  }

  TempFolder folder_;
  std::unique_ptr<Defaults> defaults_ = makePlistFileDefaults(folder_.path().string());
};

TEST_F(SharedSettingFileTest, XmlFileStoredForms) {
  writeFile(settingsFile(),
            xmlSettings("<key>showQuoxel</key><string>YES</string>\n"
                        "<key>collapseContextMenu</key><data>" +
                        base64Encode(bytesFromText("true")) +
                        "</data>\n"
                        "<key>folders</key><data>" +
                        base64Encode(bytesFromText(kFolders)) +
                        "</data>\n"
                        "<key>actions</key><array><dict><key>name</key><string>N</string>"
                        "</dict></array>\n"));
  SharedSettings settings(*defaults_);
  EXPECT_TRUE(settings.showQuoxel().value());  // a string is not converted: the default
  EXPECT_TRUE(settings.collapseContextMenu().value());
  EXPECT_EQ(enabledPaths(settings), std::vector<std::string>{"/srv/a b"});
  EXPECT_TRUE(settings.actions().value().empty());  // a plist array is never a list of records
}

TEST_F(SharedSettingFileTest, XmlBooleansAndZeroLengthData) {
  writeFile(settingsFile(), xmlSettings("<key>showQuoxel</key><false/>\n"
                                        "<key>collapseContextMenu</key><true/>\n"
                                        "<key>folders</key><data></data>\n"));
  SharedSettings settings(*defaults_);
  EXPECT_FALSE(settings.showQuoxel().value());
  EXPECT_TRUE(settings.collapseContextMenu().value());
  EXPECT_TRUE(settings.folders().value().empty());
}

TEST_F(SharedSettingFileTest, BinaryFileWrittenBySuiteIsReadAndChangesAreSeen) {
  auto suite = defaults_->initWithSuiteName(kSharedSuiteName);
  ASSERT_TRUE(suite->setObject("folders", PlistValue(bytesFromText(kFolders))).ok());
  ASSERT_TRUE(suite->setObject("collapseContextMenu", PlistValue(true)).ok());
  ASSERT_TRUE(suite->setObject("showQuoxel", PlistValue(bytesFromText("0"))).ok());
  ASSERT_EQ(readFile(settingsFile()).substr(0, 6), "bplist");

  SharedSettings settings(*defaults_);
  EXPECT_EQ(enabledPaths(settings), std::vector<std::string>{"/srv/a b"});
  EXPECT_TRUE(settings.collapseContextMenu().value());
  EXPECT_TRUE(settings.showQuoxel().value());  // the number 0 is not a boolean

  // Another writer's change shows at the next read, through the settings' own handles.
  auto other = makePlistFileDefaults(folder_.path().string());
  ASSERT_TRUE(other->initWithSuiteName(kSharedSuiteName)
                  ->setObject("folders", PlistValue(bytesFromText("[]")))
                  .ok());
  EXPECT_TRUE(enabledPaths(settings).empty());
}

// A decoded list is kept while its stored bytes are unchanged, and decoded afresh once they
// change, whoever changed the file.
TEST_F(SharedSettingFileTest, DecodedListIsKeptUntilItsBytesChange) {
  const auto store = [this](const std::string& key, const std::string& json) {
    auto other = makePlistFileDefaults(folder_.path().string());
    ASSERT_TRUE(other->initWithSuiteName(kSharedSuiteName)
                    ->setObject(key, PlistValue(bytesFromText(json)))
                    .ok());
  };
  const std::string two = R"([{"folder":"file:///a/","isEnabled":true},)"
                          R"({"folder":"file:///b/","isEnabled":true}])";
  store("folders", two);
  SharedSettings settings(*defaults_);
  const auto first = settings.folders().sharedValue();
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ(settings.folders().sharedValue(), first);

  // Another key changed: the file is read again, the list's bytes are the same.
  store("showQuoxel", "false");
  EXPECT_EQ(settings.folders().sharedValue(), first);
  EXPECT_FALSE(settings.showQuoxel().value());

  // Bytes of the same length, one folder renamed: a fresh decode.
  std::string renamed = two;
  renamed[renamed.find("///b/") + 3] = 'c';
  store("folders", renamed);
  EXPECT_EQ(enabledPaths(settings), (std::vector<std::string>{"/a", "/c"}));
  // Broken, then the first bytes again.
  store("folders", "[{}]");
  EXPECT_TRUE(settings.folders().value().empty());
  store("folders", two);
  EXPECT_EQ(enabledPaths(settings), (std::vector<std::string>{"/a", "/b"}));
}

TEST_F(SharedSettingFileTest, BrokenFileReadsDefaults) {
  writeFile(settingsFile(), "bplist00 this is not a property list");
  SharedSettings settings(*defaults_);
  EXPECT_TRUE(settings.showQuoxel().value());
  EXPECT_FALSE(settings.collapseContextMenu().value());
  EXPECT_TRUE(settings.folders().value().empty());
  EXPECT_TRUE(settings.actions().value().empty());
}

}  // namespace
}  // namespace quoxel
