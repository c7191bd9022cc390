/*
 * Checks where the Linux file system puts its temporary and script folders and that those folders
 * are private to the user. The fixture stands in for the runtime, shared temporary and cache
 * locations, passed in as FileSystemLocations, so most tests never touch the real ones. The
 * temporary folder is chosen in a fixed order: runtime folder, shared folder, cache, and each is
 * used only if it is private. The last test covers how the locations are derived from environment
 * variables.
 */
#include "platform/linux/linux_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// lstat looks at the path itself, so a symlink fails even if it leads to a private folder. The
// mask includes the setuid, setgid and sticky bits, so the mode must be exactly 0700.
bool isPrivateFolderOfOurs(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 07777) == 0700;
}

// The members are initialised in the order they are declared: the paths need folder_, and shared_
// also needs base_.
class LinuxTemporaryFolderTest : public testing::Test {
 protected:
  LinuxTemporaryFolderTest()
      : runtime_(folder_.path() + "/run"),
        base_(folder_.path() + "/tmp"),
        shared_(base_ + "/quoxel-" + std::to_string(getuid())),
        cache_(folder_.path() + "/cache") {
    fs::create_directory(runtime_);
    // Set explicitly, because the mode given by create_directory depends on the umask.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory(base_);
  }

  // Makes a new file system object on every call, so no earlier choice can carry over.
  std::string temporaryFolder(const std::string& runtime) {
    auto files =
        makeLinuxFileSystem("test", FileSystemLocations{runtime, base_, folder_.path(), cache_});
    return files->temporaryDirectory().path();
  }

  DefaultsTestFolder folder_;
  const std::string runtime_;
  const std::string base_;
  // The user id is part of the name, so users who share the base folder get separate folders.
  const std::string shared_;
  // Never created by the fixture: the code under test has to make it when it needs it.
  const std::string cache_;
};

TEST_F(LinuxTemporaryFolderTest, PrefersTheRuntimeFolderAndElseTheSharedOne) {
  EXPECT_EQ(temporaryFolder(runtime_), runtime_ + "/quoxel");
  EXPECT_TRUE(isPrivateFolderOfOurs(runtime_ + "/quoxel"));

  // An empty string means there is no runtime folder.
  EXPECT_EQ(temporaryFolder(""), shared_);
  EXPECT_TRUE(isPrivateFolderOfOurs(shared_));

  // A runtime folder others can enter is not the private folder it should be.
  fs::permissions(runtime_, fs::perms::all, fs::perm_options::replace);
  // The folder inside runtime_ is still private from the first call, but its parent no longer is,
  // and that rules it out. The shared folder made above is accepted again.
  EXPECT_EQ(temporaryFolder(runtime_), shared_);
}

TEST_F(LinuxTemporaryFolderTest, RefusesASharedFolderSomeoneElseMadeFirst) {
  const std::string elsewhere = folder_.path() + "/attacker";
  fs::create_directory(elsewhere);
  // Each function puts something in the place of the shared folder before the file system object
  // is created.
  const std::vector<std::pair<std::string, std::function<void()>>> traps = {
      {"a symlink to a folder of the attacker",
       [&] { fs::create_directory_symlink(elsewhere, shared_); }},
      {"a file", [&] { writeFile(shared_, "x"); }},
      {"a folder open to everyone",
       [&] {
         fs::create_directory(shared_);
         fs::permissions(shared_, fs::perms::all, fs::perm_options::replace);
       }},
      {"a folder of another user",
       [&] {
         fs::create_directory(shared_);
         fs::permissions(shared_, fs::perms::owner_all, fs::perm_options::replace);
         // The mode is right here and only the owner is wrong, so the owner has to be checked as
         // well.
         ASSERT_EQ(chown(shared_.c_str(), 65534, 65534), 0);
       }},
  };
  for (const auto& [name, setTrap] : traps) {
    SCOPED_TRACE(name);
    // Changing the owner needs root, so other users skip this row.
    if (name == "a folder of another user" && geteuid() != 0) continue;  // needs chown
    setTrap();
    // Two processes of the user reach the same folder, in the user's cache, and leave nothing
    // of their own beside the trap.
    auto files =
        makeLinuxFileSystem("test", FileSystemLocations{"", base_, folder_.path(), cache_});
    // A second object must arrive at the same folder, which the first one has already created or
    // will create.
    auto other =
        makeLinuxFileSystem("test", FileSystemLocations{"", base_, folder_.path(), cache_});
    const std::string chosen = files->temporaryDirectory().path();
    EXPECT_EQ(chosen, cache_ + "/quoxel/tmp");
    EXPECT_EQ(other->temporaryDirectory().path(), chosen);
    EXPECT_TRUE(isPrivateFolderOfOurs(chosen));
    EXPECT_TRUE(isPrivateFolderOfOurs(cache_ + "/quoxel"));
    // The chosen folder can really be written to.
    ASSERT_TRUE(files->createFileAtPath(chosen + "/Greet.sh", bytesFromText("echo hi"), 0755));
    // Nothing was written through the symlink.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // The one entry is what setTrap put there.
    EXPECT_EQ(std::distance(fs::directory_iterator(base_), fs::directory_iterator()), 1);
    // Clears the place for the next row. For a symlink this removes the link and leaves its target
    // alone.
    fs::remove_all(shared_);
  }

  // A fallback that is not private either: no folder, and writes fail.
  fs::create_directory(shared_);
  fs::permissions(shared_, fs::perms::all, fs::perm_options::replace);
  // This folder exists from the rows above. With both candidates open to everyone, none is left.
  fs::permissions(cache_ + "/quoxel/tmp", fs::perms::all, fs::perm_options::replace);
  auto files = makeLinuxFileSystem("test", FileSystemLocations{"", base_, folder_.path(), cache_});
  // The call still returns a path, but one that does not exist, so the write below it fails.
  const std::string none = files->temporaryDirectory().path();
  EXPECT_FALSE(fs::exists(none)) << none;
  EXPECT_FALSE(files->createFileAtPath(none + "/Greet.sh", bytesFromText("echo hi"), 0755));
}

TEST(LinuxFileSystemTest, ApplicationScriptsFolderBelongsToTheBundleIdentifier) {
  DefaultsTestFolder folder;
  // Only the data location matters here. The identifier passed first becomes the last folder of
  // the path.
  auto files = makeLinuxFileSystem("org.quoxel.QuoxelSync",
                                   FileSystemLocations{"", "/tmp", folder.path() + "/data", ""});
  const std::string expected =
      folder.path() + "/data/quoxel/Application Scripts/org.quoxel.QuoxelSync";
  // The last argument asks for the folder to be created.
  Result<Url> made = files->URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                            SearchPathDomain::kUser, true);
  ASSERT_TRUE(made.ok()) << made.status().message();
  EXPECT_EQ(made.value().path(), expected);
  EXPECT_EQ(made.value().lastPathComponent(), "org.quoxel.QuoxelSync");
  // Missing parents are made private too.
  EXPECT_TRUE(isPrivateFolderOfOurs(folder.path() + "/data/quoxel"));
  EXPECT_TRUE(isPrivateFolderOfOurs(expected));

  // A file in the way is an error, not a crash or a folder elsewhere.
  auto blocked = makeLinuxFileSystem("x", FileSystemLocations{"", "/tmp", expected + "/file", ""});
  // The data location of `blocked` is now a plain file, so no folder can be made below it.
  writeFile(expected + "/file", "x");
  Result<Url> refused = blocked->URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                                 SearchPathDomain::kUser, true);
  ASSERT_FALSE(refused.ok());
  // The system's own error text has to reach the caller.
  EXPECT_NE(refused.status().message().find("Not a directory"), std::string::npos)
      << refused.status().message();
}

TEST(LinuxFileSystemTest, LocationsComeFromTheEnvironment) {
  const struct {
    std::optional<std::string> runtime, tmp, dataHome, cacheHome, home;
    std::string expectedRuntime, expectedBase, expectedData, expectedCache;
  } cases[] = {
      {"/run/user/7", "/var/tmp/", "/d", "/c", "/h", "/run/user/7", "/var/tmp", "/d", "/c"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/h", "", "/tmp", "/h/.local/share",
       "/h/.cache"},
      // Relative values are not to be used (the XDG rules say so).
      {"run", "tmp", "data", "cache", "/h", "", "/tmp", "/h/.local/share", "/h/.cache"},
  };
  // "/var/tmp/" loses its trailing slash. Unset or relative values fall back to /tmp and to
  // folders below HOME, so "/h" gives "/h/.local/share" and "/h/.cache". The runtime folder has no
  // fallback and stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedData);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnvironment tmp("TMPDIR", c.tmp);
    ScopedEnvironment data("XDG_DATA_HOME", c.dataHome);
    ScopedEnvironment cache("XDG_CACHE_HOME", c.cacheHome);
    ScopedEnvironment home("HOME", c.home);
    FileSystemLocations locations = fileSystemLocationsFromEnvironment();
    EXPECT_EQ(locations.runtimeDirectory, c.expectedRuntime);
    EXPECT_EQ(locations.temporaryBase, c.expectedBase);
    EXPECT_EQ(locations.dataHome, c.expectedData);
    EXPECT_EQ(locations.cacheHome, c.expectedCache);
  }
}

}  // namespace
}  // namespace quoxel
