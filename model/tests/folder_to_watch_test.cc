/*
 * Checks how a folder path given by a user is brought to one form, and how that form is matched
 * against records already stored. The first test runs folderPathToWatch on an in-memory tree and
 * expects either the normalised path or a refusal. The second hands such normalised paths to
 * appendFolderRecord and isRecordOfFolder, whose records hold file URLs that may be spelled less
 * tidily.
 */
#include "model/folder_to_watch.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_file_system.h"

namespace quoxel {
namespace {

TEST(FolderToWatchTest, OneFormForEveryWayOfWritingAFolder) {
  MemoryFileSystem files;
  files.addDirectory("/w/My Work");
  files.addSymlink("/w/link", "/w/My Work");
  files.addFile("/w/file.txt", {});
  struct Case {
    std::string path;
    std::optional<std::string> folder;  // nullopt: refused
    const char* says = "";
  };
  // Going up from the root stays at the root, so "/../../w" gives "/w". The explicit length 5
  // keeps the NUL byte and the "/x" after it in the path.
  const Case cases[] = {
      {"/w/My Work", "/w/My Work"},
      {"/w/My Work/", "/w/My Work"},
      {"//w///My Work//", "/w/My Work"},
      {"/w/./My Work/.", "/w/My Work"},
      {"/w/../w/My Work", "/w/My Work"},
      {"/../../w", "/w"},
      {"/", "/"},
      {"/w/link", "/w/link"},  // a link to a folder is watched under the name the user gave
      {"w/My Work", std::nullopt, "not an absolute path"},
      {"", std::nullopt, "not an absolute path"},
      {"/w/missing", std::nullopt, "is not a folder"},
      {"/w/file.txt", std::nullopt, "is not a folder"},
      {"/w/\xff", std::nullopt, "not valid UTF-8"},
      {std::string("/w\0/x", 5), std::nullopt, "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result<std::string> folder = folderPathToWatch(files, c.path);
    if (c.folder) {
      ASSERT_TRUE(folder.ok()) << folder.status().message();
      EXPECT_EQ(folder.value(), *c.folder);
    } else {
      ASSERT_FALSE(folder.ok()) << folder.value();
      EXPECT_NE(folder.status().message().find(c.says), std::string::npos)
          << folder.status().message();
    }
  }
}

TEST(FolderToWatchTest, AFolderIsListedOnceHoweverItsRecordSpellsIt) {
  // Records as earlier versions of the runner stored them.
  std::vector<FolderModel> folders = {FolderModel(*Url::parse("file:///w//"), true),
                                      FolderModel(*Url::parse("file:///x/../y/"), false)};
  EXPECT_FALSE(appendFolderRecord(folders, "/w", true));
  EXPECT_FALSE(appendFolderRecord(folders, "/y", true));
  EXPECT_EQ(folders.size(), 2u);

  EXPECT_TRUE(appendFolderRecord(folders, "/My Work", false));
  EXPECT_TRUE(appendFolderRecord(folders, "/", true));
  ASSERT_EQ(folders.size(), 4u);
  // The record's URL has the space escaped and one closing slash; the root gets no second one.
  EXPECT_EQ(folders[2].folder.absoluteString(), "file:///My%20Work/");
  EXPECT_FALSE(folders[2].isEnabled);
  EXPECT_EQ(folders[3].folder.absoluteString(), "file:///");
  EXPECT_TRUE(isRecordOfFolder(folders[0], "/w"));
  EXPECT_FALSE(isRecordOfFolder(folders[0], "/w/x"));
}

}  // namespace
}  // namespace quoxel
