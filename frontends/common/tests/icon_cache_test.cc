#include "frontends/common/icon_cache.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_log.h"

namespace quoxel {
namespace {

// Counts encodings, and can refuse them.
class CountingImageService final : public ImageService {
 public:
  std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const override {
    return base_.imageWithData(bytes, maxSide);
  }
  Image iconForFile(std::string_view path) const override { return base_.iconForFile(path); }
  std::optional<Image> themeIcon(std::string_view name) const override {
    return base_.themeIcon(name);
  }
  std::optional<Image> drawScaled(const Image& source, int width, int height) const override {
    return base_.drawScaled(source, width, height);
  }
  Result<Bytes> encodePng(const Image& image) const override {
    ++encodings;
    if (refuse) return Status::Error("no encoder");
    return base_.encodePng(image);
  }

  // Mutable because encodePng is const.
  mutable std::atomic<int> encodings{0};
  bool refuse = false;

 private:
  MemoryImageService base_;
};

// An image filled with one byte value: 2 by 1 gives 8 bytes, four for each pixel. Each call makes
// a new pixels object, even for equal values, which the test of remembered files relies on.
Image pixels(std::uint8_t value, int width = 2, int height = 1) {
  Image image;
  image.pixelWidth = width;
  image.pixelHeight = height;
  image.rgba = std::make_shared<const Bytes>(Bytes(width * height * 4, value));
  return image;
}

class IconCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since g_mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/quoxel-icons-XXXXXX";
    root_ = g_mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;
  CountingImageService images_;
  MemoryLog log_;
};

TEST_F(IconCacheTest, WritesDecodedPixelsOnceAndReusesTheFile) {
  IconCache cache(images_, log_, root_ + "/icons");
  std::string first = cache.iconFor(pixels(7));
  ASSERT_FALSE(first.empty());
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(first.rfind(root_ + "/icons/", 0), 0u);
  EXPECT_TRUE(g_file_test(first.c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_EQ(cache.iconFor(pixels(7)), first);
  EXPECT_EQ(images_.encodings, 1);

  // Another process (a new cache) finds the file without encoding again.
  IconCache later(images_, log_, root_ + "/icons");
  EXPECT_EQ(later.iconFor(pixels(7)), first);
  EXPECT_EQ(images_.encodings, 1);

  // Other pixels, or the same bytes in another shape, are other files.
  EXPECT_NE(cache.iconFor(pixels(8)), first);
  // Both shapes hold the same eight bytes, so the file must depend on width and height too.
  EXPECT_NE(cache.iconFor(pixels(7, 1, 2)), first);
  GStatBuf folder;
  ASSERT_EQ(g_stat((root_ + "/icons").c_str(), &folder), 0);
  // The mask drops the file type bits; what is left must give access to the owner alone.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(IconCacheTest, ThemeIconsAreShownByNameAndImagesReadFromFilesFromThoseFiles) {
  IconCache cache(images_, log_, root_ + "/icons");
  // Both images also carry pixels, so the results show an order of choice: the theme icon name
  // goes before the file, and the file before encoding the pixels.
  Image named = pixels(1);
  named.name = "MenuIcon";
  named.file = "/bundle/Contents/Resources/MenuIcon.svg";
  EXPECT_EQ(cache.iconFor(named), named.file);
  Image themed = pixels(2);
  themed.file = "/usr/share/icons/Adwaita/32x32/apps/tool.png";
  themed.iconName = "tool";
  EXPECT_EQ(cache.iconFor(themed), "tool");
  EXPECT_EQ(images_.encodings, 0);
  EXPECT_EQ(cache.iconFor(Image{}), "");  // nothing to show
}

// An image met again (the same pixels object, as menus hand out) is not hashed or looked for on
// disk again; equal pixels in another object are.
TEST_F(IconCacheTest, RemembersTheFileOfEachPixelsObject) {
  IconCache cache(images_, log_, root_ + "/icons");
  const Image image = pixels(9);
  const std::string file = cache.iconFor(image);
  ASSERT_FALSE(file.empty());
  // With the file gone, a result without a new encoding can only come from memory.
  ASSERT_EQ(g_unlink(file.c_str()), 0);
  // The copy shares the pixels object, so it gets the remembered path although its size differs
  // and the file no longer exists.
  Image copy = image;
  copy.size = {1, 1};
  EXPECT_EQ(cache.iconFor(copy), file);
  EXPECT_EQ(images_.encodings, 1);
  // Equal pixels in a new object are looked for on disk, not found and encoded again, to the same
  // path: the count goes from 1 to 2.
  EXPECT_EQ(cache.iconFor(pixels(9)), file);
  EXPECT_EQ(images_.encodings, 2);
  EXPECT_TRUE(g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR));
}

// Items are handed out again while their images show as the same icons: "same" must hold only
// where iconFor gives one answer for both, now and next time.
TEST_F(IconCacheTest, SameIconOnlyWhereIconForSurelyGivesOneAnswer) {
  IconCache cache(images_, log_, root_ + "/icons");
  Image themed = pixels(1);
  themed.iconName = "tool";
  Image otherTheme = themed;
  otherTheme.iconName = "hammer";
  Image filed = pixels(1);
  filed.file = "/bundle/MenuIcon.png";
  Image otherFile = filed;
  otherFile.file = "/bundle/AddFolderIcon.png";
  const Image written = pixels(5);
  ASSERT_FALSE(cache.iconFor(written).empty());
  Image writtenCopy = written;
  writtenCopy.size = {3, 3};
  const Image unwritten = pixels(6);
  struct Case {
    const char* what;
    Image a;
    Image b;  // copies share their pixels object
    bool same;
  } cases[] = {
      {"one theme name", themed, pixels(2), false},
      {"theme names", themed, otherTheme, false},
      {"same theme name", themed, themed, true},
      {"files", filed, otherFile, false},
      {"same file", filed, filed, true},
      {"theme name and file", themed, filed, false},
      {"no pixels", Image{}, Image{}, true},
      {"written pixels and a copy", written, writtenCopy, true},
      {"equal pixels in another object", written, pixels(5), false},
      {"pixels not written yet", unwritten, unwritten, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cache.sameIcon(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(cache.sameIcon(c.b, c.a), c.same) << c.what;
    if (c.same) {
      EXPECT_EQ(cache.iconFor(c.a), cache.iconFor(c.b)) << c.what;
    }
  }

  // A write that failed is tried again by iconFor: not the same until it succeeds.
  images_.refuse = true;
  const Image refused = pixels(7);
  EXPECT_EQ(cache.iconFor(refused), "");
  EXPECT_FALSE(cache.sameIcon(refused, refused));
  images_.refuse = false;
  EXPECT_FALSE(cache.iconFor(refused).empty());
  EXPECT_TRUE(cache.sameIcon(refused, refused));
}

TEST_F(IconCacheTest, FailuresGiveNoIconAndAreLogged) {
  images_.refuse = true;
  IconCache refusing(images_, log_, root_ + "/icons");
  EXPECT_EQ(refusing.iconFor(pixels(3)), "");

  images_.refuse = false;
  // A file where the folder should be: the folder cannot be made, whoever runs the test.
  ASSERT_TRUE(g_file_set_contents((root_ + "/blocked").c_str(), "", 0, nullptr));
  // The encoder works again here, so the second failure comes from the folder alone.
  IconCache unwritable(images_, log_, root_ + "/blocked/icons");
  EXPECT_EQ(unwritable.iconFor(pixels(4)), "");

  std::vector<MemoryLog::Line> lines = log_.lines();
  // One line for each failure, in the order they happened.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::kError);
  EXPECT_NE(lines[0].message.find("no encoder"), std::string::npos) << lines[0].message;
  EXPECT_EQ(lines[1].level, LogLevel::kError);
  EXPECT_NE(lines[1].message.find(root_ + "/blocked/icons"), std::string::npos) << lines[1].message;
}

}  // namespace
}  // namespace quoxel
