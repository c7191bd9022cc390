// The same expectations for the file system in memory and the one on the real file system.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/linux/linux_file_system.h"
#include "platform/memory/memory_file_system.h"
#include "platform/tests/defaults_test_folder.h"

namespace quoxel {
namespace {

// A file system with an empty folder to work in, and the few things a test needs that the
// interface does not offer.
class FileManagerWorld {
 public:
  virtual ~FileManagerWorld() = default;
  virtual FileSystem& files() = 0;
  // An existing, empty folder.
  virtual std::string root() = 0;
  // Takes the link's own path first and what it points at second, the reverse of
  // std::filesystem::create_symlink.
  virtual void makeSymlink(const std::string& path, const std::string& target) = 0;
  // The bytes of the regular file at `path` (not following a symlink); nullopt for no file.
  virtual std::optional<std::string> fileText(const std::string& path) = 0;
};

class MemoryWorld final : public FileManagerWorld {
 public:
  MemoryWorld() {
    files_.addDirectory(kRoot);
    // Only names the scripts folder. It must not exist yet, since a test below expects it to be
    // missing until it is asked for.
    files_.setApplicationScriptsPath(std::string(kRoot) + "/data/Application Scripts/test");
  }
  FileSystem& files() override { return files_; }
  std::string root() override { return kRoot; }
  void makeSymlink(const std::string& path, const std::string& target) override {
    files_.addSymlink(path, target);
  }
  std::optional<std::string> fileText(const std::string& path) override {
    std::optional<Bytes> bytes = files_.contentsAtPath(path);
    // No file stays distinct from an empty file, which gives an empty string.
    if (!bytes) return std::nullopt;
    return std::string(textView(*bytes));
  }

 private:
  // A fixed path will do, as the tree lives in this object's memory and each test builds a new
  // world.
  static constexpr const char* kRoot = "/tmp/quoxel-test/contract";
  MemoryFileSystem files_;
};

class LinuxWorld final : public FileManagerWorld {
 public:
  // The locations lie beside the root folder, not in it, so root() starts out empty. The data
  // folder is named but not created, which leaves the scripts folder missing as in the memory
  // world.
  LinuxWorld()
      : files_(makeLinuxFileSystem("test", FileSystemLocations{"", folder_.path() + "/tmp",
                                                               folder_.path() + "/data", ""})) {
    std::filesystem::create_directory(folder_.path() + "/root");
    std::filesystem::create_directory(folder_.path() + "/tmp");
  }
  FileSystem& files() override { return *files_; }
  std::string root() override { return folder_.path() + "/root"; }
  void makeSymlink(const std::string& path, const std::string& target) override {
    // Throws when the link cannot be made, so a broken setup fails the test instead of passing
    // unnoticed.
    std::filesystem::create_symlink(target, path);
  }
  std::optional<std::string> fileText(const std::string& path) override {
    struct stat info;
    // lstat looks at the link itself, so a link left in place counts as no file. With stat, the
    // replacement test could read the target's text through it.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // Must stay declared before files_: members are initialized in this order, and files_ is built
  // from this folder's path.
  DefaultsTestFolder folder_;
  std::unique_ptr<FileSystem> files_;
};

using WorldFactory = std::function<std::unique_ptr<FileManagerWorld>()>;

class FileSystemContractTest : public testing::TestWithParam<WorldFactory> {
 protected:
  void SetUp() override {
    // GetParam() gives the factory and the second call runs it, so each test starts with a world
    // nobody has touched.
    world_ = GetParam()();
    root_ = world_->root();
  }
  FileSystem& files() { return world_->files(); }
  // An item that is missing or has no permissions gives nullopt, which equals no expected number,
  // so the comparison fails instead of the test crashing.
  std::optional<std::int64_t> permissions(const std::string& path) {
    Result<FileAttributes> attributes = files().attributesOfItemAtPath(path);
    return attributes.ok() ? attributes.value().posixPermissions : std::nullopt;
  }
  // Leaving out `mode` passes nullopt on, which asks the file system for its own default, 0644 in
  // the table below.
  bool write(const std::string& path, std::string_view text,
             std::optional<std::uint32_t> mode = std::nullopt) {
    return files().createFileAtPath(path, bytesFromText(text), mode);
  }

  std::unique_ptr<FileManagerWorld> world_;
  std::string root_;
};

TEST_P(FileSystemContractTest, WritesBytesWithExactlyThePermissionsAsked) {
  // 0777 and 0666 would come out narrowed if the umask were let in.
  const struct {
    std::optional<std::uint32_t> asked;
    std::int64_t expected;
  } cases[] = {{0755, 0755}, {0700, 0700}, {0777, 0777},
               {0666, 0666}, {0600, 0600}, {std::nullopt, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The number is written in decimal, so 0755 gives "file-493". The expected modes all differ,
    // so every case creates a new file and none replaces an earlier one.
    const std::string path = root_ + "/file-" + std::to_string(c.expected);
    ASSERT_TRUE(write(path, "echo hi", c.asked));
    EXPECT_EQ(world_->fileText(path), "echo hi");
    EXPECT_EQ(permissions(path), c.expected);
  }
}

TEST_P(FileSystemContractTest, ReplacesAFileAndASymlinkWithoutFollowingIt) {
  const std::string file = root_ + "/runner.sh";
  // The first text is longer than the second, so a write that failed to cut the file short would
  // leave a tail after "new". The mode changes too, because the one asked for must also apply to a
  // file that already exists.
  ASSERT_TRUE(write(file, "old content that is longer", 0600));
  ASSERT_TRUE(write(file, "new", 0755));
  EXPECT_EQ(world_->fileText(file), "new");
  EXPECT_EQ(permissions(file), 0755);

  const std::string victim = root_ + "/victim";
  ASSERT_TRUE(write(victim, "precious", 0644));
  const std::string link = root_ + "/link.sh";
  // Writing to the link's path must put a regular file in the link's place. Following it would
  // overwrite "precious" and turn 0644 into 0755, so both the bytes and the mode of the target are
  // checked.
  world_->makeSymlink(link, victim);
  ASSERT_TRUE(write(link, "script", 0755));
  EXPECT_EQ(world_->fileText(victim), "precious");
  EXPECT_EQ(permissions(victim), 0644);
  EXPECT_EQ(world_->fileText(link), "script");
  EXPECT_FALSE(files().attributesOfItemAtPath(link).value().isSymbolicLink);
}

TEST_P(FileSystemContractTest, RefusesToWriteWhereNoFileCanBe) {
  // This folder is one of the paths tried below: a file must not take the place of a folder.
  ASSERT_TRUE(
      files().createDirectoryAtURL(Url::fileURLWithPath(root_ + "/folder"), false, {}).ok());
  // "a/b.sh" as an action name: its folder does not exist.
  for (const std::string& path : {root_ + "/a/b.sh", root_ + "/missing/deeper/x", root_ + "/x/",
                                  root_ + "/folder", std::string("")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(write(path, "text"));
  }
  // A refused write must not leave behind a parent folder it made on the way.
  EXPECT_FALSE(files().fileExistsAtPath(root_ + "/a"));
  EXPECT_TRUE(files().attributesOfItemAtPath(root_ + "/folder").value().isDirectory);
}

TEST_P(FileSystemContractTest, CreatesFoldersAsAsked) {
  ASSERT_TRUE(write(root_ + "/file", "x"));
  ASSERT_TRUE(files().createDirectoryAtURL(Url::fileURLWithPath(root_ + "/there"), false, {}).ok());
  const struct {
    std::string path;
    bool intermediate;
    bool succeeds;
    bool folderAfter;
  } cases[] = {
      {"/new", false, true, true},
      {"/there", true, true, true},     // already there: fine with intermediates
      {"/there", false, false, true},   // already there: an error without
      {"/file", true, false, false},    // a file is in the way
      {"/p/q/r", false, false, false},  // parents missing
      {"/p/q/r", true, true, true},
      {"/file/sub", true, false, false},  // a parent is a file
  };
  // The order of the cases matters. "/p/q/r" is first refused for want of parents and then made
  // with them; the other way round, the refusal would only show that the folder was already there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.intermediate ? " with intermediates" : ""));
    Status status =
        files().createDirectoryAtURL(Url::fileURLWithPath(root_ + c.path), c.intermediate, {});
    EXPECT_EQ(status.ok(), c.succeeds) << status.message();
    // A refusal has to say why, in whatever words the implementation chooses.
    if (!c.succeeds) {
      EXPECT_NE(status.message(), "");
    }
    // Looked at after failures as well: "/there" is refused without intermediates yet must still
    // be a folder, while "/file" must still not be one. For "/p/q/r" refused there are no
    // attributes at all, which counts as no folder.
    Result<FileAttributes> after = files().attributesOfItemAtPath(root_ + c.path);
    EXPECT_EQ(after.ok() && after.value().isDirectory, c.folderAfter);
  }
  ASSERT_TRUE(
      files().createDirectoryAtURL(Url::fileURLWithPath(root_ + "/private"), false, 0700).ok());
  EXPECT_EQ(permissions(root_ + "/private"), 0700);
}

TEST_P(FileSystemContractTest, AttributesDescribeTheItemItselfNotWhatALinkPointsAt) {
  ASSERT_TRUE(files().createDirectoryAtURL(Url::fileURLWithPath(root_ + "/dir"), false, {}).ok());
  world_->makeSymlink(root_ + "/to-dir", root_ + "/dir");
  // The target is never created, so this link exists as an item but leads nowhere.
  world_->makeSymlink(root_ + "/dangling", root_ + "/nothing");

  Result<FileAttributes> folder = files().attributesOfItemAtPath(root_ + "/dir");
  ASSERT_TRUE(folder.ok());
  EXPECT_TRUE(folder.value().isDirectory);
  EXPECT_FALSE(folder.value().isRegularFile);
  ASSERT_TRUE(write(root_ + "/file", "x"));
  Result<FileAttributes> file = files().attributesOfItemAtPath(root_ + "/file");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(file.value().isRegularFile);
  EXPECT_TRUE(file.value().isOwnedByCurrentUser);
  // The link points at a folder, yet must be described as a link and not as a folder, so code
  // walking a tree can tell the two apart.
  Result<FileAttributes> link = files().attributesOfItemAtPath(root_ + "/to-dir");
  ASSERT_TRUE(link.ok());
  EXPECT_TRUE(link.value().isSymbolicLink);
  EXPECT_FALSE(link.value().isDirectory);

  // Existence follows links, attributes do not.
  EXPECT_TRUE(files().fileExistsAtPath(root_ + "/to-dir"));
  // A false answer here does not mean the name is free: the next line finds the link itself at the
  // same path.
  EXPECT_FALSE(files().fileExistsAtPath(root_ + "/dangling"));
  EXPECT_TRUE(files().attributesOfItemAtPath(root_ + "/dangling").value().isSymbolicLink);
  EXPECT_FALSE(files().fileExistsAtPath(root_ + "/nothing"));
  // Only the question whether a folder is there follows links.
  EXPECT_TRUE(files().isDirectoryAtPath(root_ + "/dir"));
  EXPECT_TRUE(files().isDirectoryAtPath(root_ + "/to-dir"));
  EXPECT_FALSE(files().isDirectoryAtPath(root_ + "/dangling"));
  EXPECT_FALSE(files().isDirectoryAtPath(root_ + "/nothing"));
  Result<FileAttributes> missing = files().attributesOfItemAtPath(root_ + "/nothing");
  ASSERT_FALSE(missing.ok());
  // The error must name the path, so that whoever reads it knows which item was missing.
  EXPECT_NE(missing.status().message().find(root_ + "/nothing"), std::string::npos);
}

TEST_P(FileSystemContractTest, ResolvesDotsAndEveryLinkOnTheWay) {
  // The root may itself be reached through links, so the expected paths are built on its resolved
  // form and not on root_.
  const std::optional<std::string> base = files().resolvingSymlinksInPath(root_);
  ASSERT_TRUE(base);
  ASSERT_TRUE(files().createDirectoryAtURL(Url::fileURLWithPath(root_ + "/w/sub"), true, {}).ok());
  ASSERT_TRUE(write(root_ + "/w/sub/file", "x"));
  ASSERT_TRUE(write(root_ + "/outside", "x"));
  // A relative target counts from the folder holding the link: "/w/up" is the root, so
  // "/w/up/outside" is "/outside".
  world_->makeSymlink(root_ + "/w/up", "..");
  world_->makeSymlink(root_ + "/w/out", root_ + "/outside");
  world_->makeSymlink(root_ + "/w/to-sub", "sub");
  // Points at itself, so following it never arrives; the answer must be nullopt, not an endless
  // loop.
  world_->makeSymlink(root_ + "/w/loop", "loop");
  const struct {
    std::string path;
    std::optional<std::string> resolved;  // under base; nullopt: none
  } cases[] = {
      {"/w/sub/file", "/w/sub/file"},
      {"/w/./sub//file", "/w/sub/file"},
      {"/w/sub/../../outside", "/outside"},
      {"/w/up/outside", "/outside"},
      {"/w/out", "/outside"},
      {"/w/to-sub/file", "/w/sub/file"},
      {"/w/to-sub/../sub", "/w/sub"},
      {"/w/missing", std::nullopt},
      {"/w/sub/file/..", std::nullopt},
      {"/w/loop", std::nullopt},
  };
  // Dots cannot be cleaned up as mere text. "/w/sub/file/.." would become "/w/sub" that way, but a
  // file has no parent entry to step through, so there is no answer. "/w/sub/../../outside" climbs
  // from "/w/sub" to "/w" to the root and ends at "/outside".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::string> expected;
    if (c.resolved) expected = *base + *c.resolved;
    EXPECT_EQ(files().resolvingSymlinksInPath(root_ + c.path), expected);
  }
  // A path that is not absolute has no answer, even though a folder of that name exists under the
  // root.
  EXPECT_EQ(files().resolvingSymlinksInPath("w/sub"), std::nullopt);
}

TEST_P(FileSystemContractTest, RemovesFilesLinksAndFoldersButNothingBehindALink) {
  const std::string outside = root_ + "/outside";
  ASSERT_TRUE(files().createDirectoryAtURL(Url::fileURLWithPath(outside), false, {}).ok());
  ASSERT_TRUE(write(outside + "/keep", "keep"));
  const std::string tree = root_ + "/tree";
  ASSERT_TRUE(files().createDirectoryAtURL(Url::fileURLWithPath(tree + "/a/b"), true, {}).ok());
  ASSERT_TRUE(write(tree + "/a/b/file", "x"));
  ASSERT_TRUE(write(tree + "/top", "x"));
  // One link lies inside the tree and one is removed by itself. In both cases the link must go and
  // the folder behind it must stay.
  world_->makeSymlink(tree + "/a/link-to-outside", outside);
  world_->makeSymlink(root_ + "/link", outside);
  // A sibling whose name sorts between "tree" and "tree/..." must stay.
  ASSERT_TRUE(write(root_ + "/tree b", "sibling"));

  // Folders are removed with all they contain; they need not be emptied first.
  EXPECT_TRUE(files().removeItemAtURL(Url::fileURLWithPath(tree)).ok());
  EXPECT_FALSE(files().fileExistsAtPath(tree));
  EXPECT_TRUE(files().removeItemAtURL(Url::fileURLWithPath(root_ + "/link")).ok());
  // Existence follows links and the target is still there, so false shows that the link itself is
  // gone.
  EXPECT_FALSE(files().fileExistsAtPath(root_ + "/link"));
  // Read after both removals, so it covers the link met inside the tree as well as the one named
  // directly.
  EXPECT_EQ(world_->fileText(outside + "/keep"), "keep");
  EXPECT_EQ(world_->fileText(root_ + "/tree b"), "sibling");

  Status missing = files().removeItemAtURL(Url::fileURLWithPath(root_ + "/nothing"));
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message(), "");
}

TEST_P(FileSystemContractTest, FindsTheApplicationScriptsFolderAndMakesItOnlyWhenAsked) {
  // Listing only tells where the folder would be; the check below makes sure that it created
  // nothing.
  std::vector<Url> listed =
      files().URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(files().fileExistsAtPath(listed.front().path()));
  // The final true asks for the folder to be made, including the parents missing above it in both
  // worlds. The URL must equal the listed one, so callers may use either call to find the folder.
  Result<Url> made = files().URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                             SearchPathDomain::kUser, true);
  ASSERT_TRUE(made.ok()) << made.status().message();
  EXPECT_EQ(made.value(), listed.front());
  EXPECT_TRUE(files().attributesOfItemAtPath(made.value().path()).value().isDirectory);
  EXPECT_EQ(permissions(made.value().path()), 0700);
}

TEST_P(FileSystemContractTest, TemporaryFolderIsAPrivateFolder) {
  Url folder = files().temporaryDirectory();
  Result<FileAttributes> attributes = files().attributesOfItemAtPath(folder.path());
  ASSERT_TRUE(attributes.ok());
  EXPECT_TRUE(attributes.value().isDirectory);
  // The mask keeps the group and other bits: 0700 & 077 is 0, while 0755 & 077 would leave 055 and
  // fail.
  EXPECT_EQ(attributes.value().posixPermissions.value() & 077, 0);
  EXPECT_TRUE(write(folder.appendingPathComponent("Greet.sh").path(), "echo hi", 0755));
}

// The parameters are factories and not worlds, because parameters are shared by all the tests
// while each test needs a world of its own.
INSTANTIATE_TEST_SUITE_P(
    Implementations, FileSystemContractTest,
    testing::Values(WorldFactory([] { return std::make_unique<MemoryWorld>(); }),
                    WorldFactory([] { return std::make_unique<LinuxWorld>(); })),
    [](const testing::TestParamInfo<WorldFactory>& info) {
      // The names follow the order of the values above. A third implementation needs a name here
      // too: it would also come out as "Linux", and GoogleTest requires the names in a suite to be
      // unique.
      return info.index == 0 ? std::string("Memory") : std::string("Linux");
    });

}  // namespace
}  // namespace quoxel
