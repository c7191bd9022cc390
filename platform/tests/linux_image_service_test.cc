/*
 * Feeds real encoded bytes and a small icon tree to the Linux image service and checks what comes
 * back. The first tests build their input in memory (raw quadrants, files saved by gdk-pixbuf,
 * GIFs put together byte by byte, patched headers) and compare pixels, sizes and refusals. The
 * icon tests write theme files into a test folder, then either look names up in an IconTheme
 * directly or point HOME and the XDG variables at the folder before making the service. Two of
 * them sleep for over a second, because new icons are noticed only when the theme's folders are
 * checked again.
 */
#include "platform/linux/linux_image_service.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/linux/icon_theme.h"
#include "platform/memory/memory_image_service.h"
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"
#include "platform/tests/image_bombs.h"

namespace quoxel {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Rows are packed without padding, four bytes to a pixel: in an image 6 wide, pixel (2, 1) starts
// at (1 * 6 + 2) * 4 = 32. Nothing is checked here, so the caller must have an image with pixels
// and keep x and y inside it.
Rgba pixelAt(const Image& image, int x, int y) {
  // The cast comes first so that the multiplication is done in std::size_t and not in int.
  const std::size_t at = (static_cast<std::size_t>(y) * image.pixelWidth + x) * 4;
  const Bytes& pixels = *image.rgba;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// A width x height image whose four quadrants have different colours and alphas.
Image quadrants(int width, int height) {
  // In the order top left, top right, bottom left, bottom right. The last is yellow at alpha 0,
  // which shows whether colour survives under full transparency.
  static constexpr Rgba kColours[] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 64}, {255, 255, 0, 0}};
  auto pixels = std::make_shared<Bytes>(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lower half adds 2 and the right half adds 1. In a 6 x 4 image, (4, 1) gives 0 * 2 + 1
      // = 1, green, and (1, 2) gives 1 * 2 + 0 = 2, blue. With an odd side the middle row or
      // column counts as lower or right.
      const Rgba& colour = kColours[(y >= height / 2) * 2 + (x >= width / 2)];
      std::memcpy(pixels->data() + (static_cast<std::size_t>(y) * width + x) * 4, colour.data(), 4);
    }
  }
  Image image;
  image.pixelWidth = width;
  image.pixelHeight = height;
  image.rgba = pixels;
  // The size equals the pixel counts, so a test can compare both after a round trip.
  image.size = {static_cast<double>(width), static_cast<double>(height)};
  return image;
}

// File bytes made by gdk-pixbuf itself: `type` "png" or "jpeg", with or without alpha, filled
// with noise so that the compressed data is long.
Bytes savedImage(const char* type, int width, int height, bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  // A fixed seed, so that each run tests the same bytes.
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * channels; ++x) {
      // The unsigned product wraps modulo 2^32, which this kind of generator relies on. The byte
      // is taken from bits 16 to 23, since the lowest bits repeat after a few steps.
      noise = noise * 1103515245 + 12345;
      // Rows are addressed by the stride, which gdk-pixbuf may make longer than width * channels
      // to align them. Counting on packed rows would shear the picture.
      pixels[y * stride + x] = static_cast<guint8>(noise >> 16);
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns Bytes.
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr));
  Bytes bytes(buffer, buffer + size);
  // The bytes were copied above, so the buffer can go. It belongs to the caller and comes from
  // GLib, hence g_free.
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// `png` with the header claiming width x height (a valid checksum, so only the size is wrong).
Bytes withHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // In a PNG the width lies at byte 16 and the height at byte 20, high byte first: 100000 is
  // 0x000186a0 and is written as 00 01 86 a0. `png` is taken by value, so the caller's bytes stay
  // as they were; it must hold at least the 33 bytes up to the end of the header chunk.
  for (int at = 0; at < 4; ++at) {
    png[16 + at] = static_cast<std::uint8_t>(width >> (24 - 8 * at));
    png[20 + at] = static_cast<std::uint8_t>(height >> (24 - 8 * at));
  }
  // The checksum covers the chunk's type and data but not its length: 4 bytes "IHDR" from byte 12
  // and 13 bytes of data, 17 in all. It is stored right behind them, at 12 + 17 = 29.
  const std::uint32_t crc = crc32(&png[12], 17);
  for (int at = 0; at < 4; ++at) png[29 + at] = static_cast<std::uint8_t>(crc >> (24 - 8 * at));
  return png;
}

// googletest builds a new fixture for each test, so no test sees what the service remembered in
// another. The theme name plays no part in decoding.
class LinuxImageServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<ImageService> images_ = makeLinuxImageService("hicolor");
};

// The limit passed is far above 6 x 4, so nothing is scaled and the pixels can be compared byte
// for byte.
TEST_F(LinuxImageServiceTest, EncodedImagesDecodeToTheSamePixelsAndSize) {
  const Image source = quadrants(6, 4);
  Result<Bytes> png = images_->encodePng(source);
  ASSERT_TRUE(png.ok()) << png.status().message();
  std::optional<Image> decoded = images_->imageWithData(png.value(), kMaxImageSide);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth, 6);
  EXPECT_EQ(decoded->pixelHeight, 4);
  EXPECT_EQ(decoded->size, (ImageSize{6, 4}));
  EXPECT_EQ(*decoded->rgba, *source.rgba);  // straight alpha kept, including alpha 0 and 64
}

// JPEG has no alpha channel, so the fourth byte of each pixel has to be added on decoding. The
// input is noise in a lossy format, so the colours are not compared.
TEST_F(LinuxImageServiceTest, ImagesWithoutAlphaBecomeOpaqueRgba) {
  std::optional<Image> decoded =
      images_->imageWithData(savedImage("jpeg", 8, 8, false), kMaxImageSide);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->rgba->size(), 8u * 8 * 4);
  // Starts at the first alpha byte, 3, and steps a whole pixel at a time: 3, 7, 11 and so on up to
  // 255.
  for (std::size_t at = 3; at < decoded->rgba->size(); at += 4)
    EXPECT_EQ((*decoded->rgba)[at], 255);
}

// The limit is larger than the drawing, so the width and height on the root element decide. The
// pixel compared is in the middle, away from edges that could be smoothed.
TEST_F(LinuxImageServiceTest, SvgRendersAtItsOwnSize) {
  const Bytes svg = bytesFromText(
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
      "<rect width='20' height='10' fill='#00ff00'/></svg>");
  std::optional<Image> decoded = images_->imageWithData(svg, kMaxImageSide);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size, (ImageSize{20, 10}));
  EXPECT_EQ(pixelAt(*decoded, 10, 5), (Rgba{0, 255, 0, 255}));
}

// Loaders that work in steps can hand out a half-filled picture, which must not pass for an image.
// Each case breaks a file at another point, and the whole files are decoded at the end for
// comparison.
TEST_F(LinuxImageServiceTest, PartialOrBrokenBytesAreNoImage) {
  const Bytes png = savedImage("png", 64, 64, true);
  const Bytes jpeg = savedImage("jpeg", 64, 64, false);
  const Bytes bmp = savedImage("bmp", 64, 64, false);
  const Bytes ico = savedImage("ico", 16, 16, true);
  // An icon whose directory places its image 1.4 GB on (where the loader would reserve that).
  Bytes icoPointingFar = ico;
  // An ICO starts with 6 bytes and then 16 for each image, the last four being the offset of its
  // data: 6 + 12 = 18 up to 21. Four bytes of 0x57 make 0x57575757, or 1465341783.
  for (int at = 18; at < 22; ++at) icoPointingFar[at] = 0x57;
  // The cuts follow the formats. A PNG has 8 bytes of signature and a header chunk of 25, so 33
  // bytes are a header alone, and its end chunk takes the last 12. A JPEG's end marker is 2 bytes.
  // Twelve bytes of an ICO stop in the middle of its first directory entry, which runs to byte 22.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", bytesFromText("this is not an image at all")},
      {"png cut in the pixel data", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"png without its end chunk", Bytes(png.begin(), png.end() - 12)},
      {"png header only", Bytes(png.begin(), png.begin() + 33)},
      {"jpeg cut in the pixel data", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"jpeg without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2)},
      {"bmp cut in the pixel data", Bytes(bmp.begin(), bmp.begin() + bmp.size() / 2)},
      {"png claiming 100000 x 100000 pixels", withHeaderSize(png, 100000, 100000)},
      {"ico cut in the pixel data", Bytes(ico.begin(), ico.begin() + ico.size() / 2)},
      {"ico placing its image beyond its bytes", icoPointingFar},
      {"ico directory cut short", Bytes(ico.begin(), ico.begin() + 12)},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(images_->imageWithData(bytes, kMaxImageSide)) << what;
  }
  // The unharmed files must decode, otherwise the refusals above could come from a format the
  // service does not read at all.
  for (const Bytes* whole : {&png, &jpeg, &bmp, &ico})
    EXPECT_TRUE(images_->imageWithData(*whole, kMaxImageSide));
}

// A GIF of a width x height screen with one frame of frameWidth x frameHeight pixels per entry
// of `frames`, all of the same colour.
Bytes gif(int width, int height, const std::vector<std::pair<int, int>>& frames) {
  // GIF stores its sizes low byte first: 300 is 0x012c and becomes 2c 01. Values from 0 to 65535
  // fit.
  auto little16 = [](int value) {
    return std::string{static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
  };
  // The lengths are given because the literals contain zero bytes; built from the bare literal, a
  // string would end at the first one.
  std::string text = "GIF89a" + little16(width) + little16(height) + std::string("\xf0\0\0", 3) +
                     std::string("\0\0\0\xff\xff\xff", 6);
  for (const auto& [frameWidth, frameHeight] : frames) {
    text += std::string("\x21\xf9\x04\0\0\0\0\0", 8);
    text += "\x2c" + little16(0) + little16(0) + little16(frameWidth) + little16(frameHeight);
    // The picture data is the same for every frame whatever its size, so the cases differ only in
    // the sizes written before it.
    text += std::string("\0\x02\x02\x44\x01\0", 6);
  }
  return bytesFromText(text + "\x3b");
}

// gdk-pixbuf warns (critically) when a GIF's frame has no area: such files are refused first.
TEST_F(LinuxImageServiceTest, GifsWithoutAreaAreRefusedBeforeTheLoaderSeesThem) {
  // Static, so that the lambda below can count without capturing it: only a lambda without
  // captures converts to the function pointer GLib takes.
  static int criticals = 0;
  // Takes the place of GLib's default handler for this log domain. The fatal flag is in the mask
  // so that criticals which GLib was told to treat as fatal reach the counter too.
  const guint handler = g_log_set_handler(
      "GdkPixbuf", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++criticals; }, nullptr);
  const struct {
    const char* what;
    Bytes bytes;
    bool decodes;
  } cases[] = {
      {"one frame", gif(3, 3, {{3, 3}}), true},
      {"two frames", gif(3, 3, {{3, 3}, {2, 2}}), true},
      {"a frame without width", gif(3, 3, {{0, 3}}), false},
      {"a frame without height", gif(3, 3, {{3, 0}}), false},
      {"a second frame without width", gif(3, 3, {{3, 3}, {0, 1}}), false},
      {"a screen without area", gif(0, 0, {{3, 3}}), false},
  };
  for (const auto& [what, bytes, decodes] : cases) {
    SCOPED_TRACE(what);
    // Reset for each case, so that a critical is charged to the file that caused it.
    criticals = 0;
    EXPECT_EQ(images_->imageWithData(bytes, 32).has_value(), decodes);
    EXPECT_EQ(criticals, 0);
  }
  // The handler is registered for the whole process and would go on counting in later tests.
  g_log_remove_handler("GdkPixbuf", handler);
}

// A small file describing a huge bitmap costs seconds and gigabytes to decode: such files are
// refused before decoding, whatever size they are then asked for.
TEST_F(LinuxImageServiceTest, FilesDescribingHugeBitmapsAreRefused) {
  // A bitmap of 8192 x 8192 takes 8192 * 8192 * 4 bytes, 256 MiB. The cases with a side of 1 hold
  // few pixels and are refused for their long side alone: the drawing of 4000 x 1000 in the next
  // test has far more and is accepted.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"png of 8192 x 8192", compressedPng(8192, 8192)},
      {"png of 4097 x 1", compressedPng(4097, 1)},
      {"svg of 16384 x 4096", svgDrawing(16384, 4096)},
      {"svg of 1 x 4097", svgDrawing(1, 4097)},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(images_->imageWithData(bytes, kMaxImageSide)) << what;
    EXPECT_FALSE(images_->imageWithData(bytes, 32)) << what;
  }
  // The longest side allowed is itself still accepted. Two rows keep the bitmap small, and only
  // the width is checked after scaling.
  std::optional<Image> largest = images_->imageWithData(compressedPng(kMaxImageSide, 2), 32);
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->pixelWidth, 32);
}

// The second argument limits the longer side, and the other follows in proportion. At 32, a 64 x
// 48 bitmap is halved to 32 x 24, and a 4000 x 1000 drawing gets a height of 1000 * 32 / 4000 = 8.
// Where the limit is above the image's own size, as 100 is for 64, the size stays.
TEST_F(LinuxImageServiceTest, ImagesAreDecodedAtTheSizeUsed) {
  const Bytes png = images_->encodePng(quadrants(64, 48)).value();
  const struct {
    const char* what;
    Bytes bytes;
    int maxSide;
    int width;
    int height;
  } cases[] = {
      {"bitmap scaled down", png, 32, 32, 24},
      {"bitmap at its own size", png, 64, 64, 48},
      {"small bitmap not enlarged", png, 100, 64, 48},
      {"vector drawn at the size", svgDrawing(4000, 1000), 32, 32, 8},
      {"small vector at its own size", svgDrawing(20, 10), 32, 20, 10},
  };
  for (const auto& [what, bytes, maxSide, width, height] : cases) {
    std::optional<Image> decoded = images_->imageWithData(bytes, maxSide);
    ASSERT_TRUE(decoded) << what;
    EXPECT_EQ(decoded->pixelWidth, width) << what;
    EXPECT_EQ(decoded->pixelHeight, height) << what;
    // The reported size follows the scaled pixels, not the size given in the file.
    EXPECT_EQ(decoded->size, (ImageSize{double(width), double(height)})) << what;
    ASSERT_EQ(decoded->rgba->size(), std::size_t(width) * height * 4) << what;
  }
  // Scaled down, the quadrants keep their colours.
  std::optional<Image> scaled = images_->imageWithData(png, 32);
  ASSERT_TRUE(scaled);
  // Both points lie well away from the border between quadrants, at x = 16 and y = 12 after
  // scaling, where neighbouring colours may mix.
  EXPECT_EQ(pixelAt(*scaled, 1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(*scaled, 30, 1), (Rgba{0, 255, 0, 255}));
  // A cut-off file stays a failure when scaled.
  const Bytes bmp = savedImage("bmp", 64, 64, false);
  EXPECT_FALSE(images_->imageWithData(Bytes(bmp.begin(), bmp.begin() + bmp.size() / 2), 32));
}

// The same drawing rules hold in memory and through gdk-pixbuf.
TEST(ImageServiceDrawScaledTest, RedrawsKeepColoursAndCopyAlpha) {
  MemoryImageService memory;
  auto linux = makeLinuxImageService("hicolor");
  // Borrowed pointers: `memory` and `linux` own the services and outlive the loop.
  const ImageService* services[] = {&memory, linux.get()};
  const Image source = quadrants(64, 64);
  for (const ImageService* service : services) {
    // 64 / 16 is a whole 4, while 64 / 10 is 6.4, so the second size also covers target pixels
    // that do not line up with source pixels.
    for (int side : {16, 10}) {
      std::optional<Image> drawn = service->drawScaled(source, side, side);
      ASSERT_TRUE(drawn) << side;
      EXPECT_EQ(drawn->pixelWidth, side);
      EXPECT_EQ(drawn->pixelHeight, side);
      EXPECT_EQ(drawn->size, (ImageSize{double(side), double(side)}));
      ASSERT_EQ(drawn->rgba->size(), std::size_t(side) * side * 4);
      // The four points are one pixel in from the corners. At side 10 they are at 1 and 8 while
      // the quadrants meet at 5, so blending at the border does not reach them.
      EXPECT_EQ(pixelAt(*drawn, 1, 1), (Rgba{255, 0, 0, 255})) << side;
      EXPECT_EQ(pixelAt(*drawn, side - 2, 1), (Rgba{0, 255, 0, 255})) << side;
      EXPECT_EQ(pixelAt(*drawn, 1, side - 2), (Rgba{0, 0, 255, 64})) << side;
      // Only alpha is compared here, so the services are free to differ in the colour below a
      // fully transparent pixel.
      EXPECT_EQ(pixelAt(*drawn, side - 2, side - 2)[3], 0) << side;
    }
    // The last pair would need 2^40 pixels, more than a 32-bit int can count, so it also covers
    // the size arithmetic. The first pair is spelled out because the list takes its element type
    // from it.
    for (const auto& [width, height] : {std::pair{0, 16}, {16, -1}, {-5, -5}, {1 << 20, 1 << 20}}) {
      EXPECT_FALSE(service->drawScaled(source, width, height)) << width << "x" << height;
    }
    EXPECT_FALSE(service->drawScaled(Image{}, 16, 16)) << "an empty source";
  }
}

// A small icon world: a theme of our own inheriting from a parent, hicolor, and pixmaps.
class IconLookupTest : public ::testing::Test {
 protected:
  // Runs before each test, when images_ and the paths already exist. One 4 x 4 PNG serves for
  // every bitmap icon whatever its folder says, so the sizes come from index.theme alone, and
  // tests tell icons apart by path.
  void SetUp() override {
    const Bytes png = images_->encodePng(quadrants(4, 4)).value();
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' "
        "height='16'/></svg>";
    writeFile(icons_ / "Mine/index.theme",
              "[Icon Theme]\nName=Mine\nInherits=Parent,Loop\n"
              "Directories=16x16/apps,48x48/apps,256x256/apps,48x48@2/apps,48x48/mimetypes\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n[48x48/apps]\nSize=48\nType=Fixed\n"
              "[256x256/apps]\nSize=256\nType=Fixed\n[48x48@2/apps]\nSize=48\nScale=2\n"
              "[48x48/mimetypes]\nSize=48\n");
    writeFile(icons_ / "Parent/index.theme",
              "[Icon Theme]\nName=Parent\nInherits=Loop\nDirectories=scalable/apps,16x16/apps\n"
              "[scalable/apps]\nSize=64\nType=Scalable\n[16x16/apps]\nSize=16\n");
    // Loop names Mine and Parent, which both name Loop, so a search that followed Inherits without
    // noting the themes it had visited would not end. It has no folders of its own to offer.
    writeFile(icons_ / "Loop/index.theme",
              "[Icon Theme]\nName=Loop\nInherits=Mine,Parent\nDirectories=\n");
    writeFile(icons_ / "hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n[32x32/apps]\nSize=32\n");
    for (const char* file :
         {"Mine/16x16/apps/app.png", "Mine/48x48/apps/app.png", "Mine/256x256/apps/app.png",
          "Mine/48x48@2/apps/hidpi.png", "Mine/48x48/mimetypes/text-plain.png",
          "hicolor/32x32/apps/app.png", "hicolor/32x32/apps/colour.png",
          "Mine/16x16/apps/small.png", "Parent/16x16/apps/both.png"}) {
      writeFile(icons_ / file, png);
    }
    writeFile(icons_ / "Parent/scalable/apps/vector.svg", svg);
    // Shares its name with a PNG in Mine, to show that a theme's own icon goes before a parent's
    // even when it is smaller than asked.
    writeFile(icons_ / "Parent/scalable/apps/small.svg", svg);
    writeFile(icons_ / "Parent/scalable/apps/both.svg", svg);
    writeFile(pixmaps_ / "legacy.png", png);
  }

  // The fixture does not create home/.icons, so each lookup also has to cope with a base folder
  // that does not exist.
  IconTheme theme(std::string name) {
    return IconTheme({(folder_.path() + "/home/.icons"), icons_.string()}, {pixmaps_.string()},
                     std::move(name));
  }

  // Has to stay ahead of the two paths: members are initialized in the order declared, and both
  // are built from its path.
  DefaultsTestFolder folder_;
  std::filesystem::path icons_ = std::filesystem::path(folder_.path()) / "share/icons";
  std::filesystem::path pixmaps_ = std::filesystem::path(folder_.path()) / "pixmaps";
  std::unique_ptr<ImageService> images_ = makeLinuxImageService("hicolor");
};

TEST_F(IconLookupTest, ThemesArePreferredInOrderAndSizesByNeed) {
  const IconTheme mine = theme("Mine");
  // For "app" at 32, Mine offers 16, 48 and 256; 16 is too small and 48 is the nearest above. The
  // exact 32 in hicolor does not count, as the theme asked for already has the icon. The last name
  // holds slashes and must not be followed as a path.
  const struct {
    const char* name;
    std::string expected;  // relative to the folder, "" for none
  } cases[] = {
      {"app", "share/icons/Mine/48x48/apps/app.png"},         // smallest of at least 32, own theme
      {"small", "share/icons/Mine/16x16/apps/small.png"},     // the own theme's, however small
      {"both", "share/icons/Parent/scalable/apps/both.svg"},  // an SVG beats a 16 px PNG
      {"vector", "share/icons/Parent/scalable/apps/vector.svg"},
      {"colour", "share/icons/hicolor/32x32/apps/colour.png"},
      {"legacy", "pixmaps/legacy.png"},
      {"hidpi", ""},  // only in a folder for double-density screens
      {"missing", ""},
      {"../Mine/48x48/apps/app", ""},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(mine.lookup(name, 32), expected.empty() ? "" : folder_.path() + "/" + expected)
        << name;
  }
  // With a theme that does not exist only hicolor is left, and its single "app" is the one of 32.
  EXPECT_EQ(theme("NoSuchTheme").lookup("app", 32),
            folder_.path() + "/share/icons/hicolor/32x32/apps/app.png");
}

// The variables are set before the service is made, so that it finds the test's folders whether it
// reads them at once or at the first lookup.
TEST_F(IconLookupTest, ThemeIconsAreFoundByName) {
  const std::string root = folder_.path();
  ScopedEnvironment home("HOME", root + "/home");
  ScopedEnvironment dataHome("XDG_DATA_HOME", root + "/home/.local/share");
  ScopedEnvironment dataDirs("XDG_DATA_DIRS", root + "/share:/usr/share");
  auto service = makeLinuxImageService("Mine");
  const struct {
    const char* name;
    std::string expectedFile;  // "" for none
  } cases[] = {
      {"app", root + "/share/icons/Mine/48x48/apps/app.png"},
      {"colour", root + "/share/icons/hicolor/32x32/apps/colour.png"},
      {"missing", ""},
      {"", ""},
      {"../Mine/48x48/apps/app", ""},
  };
  for (int round = 0; round < 2; ++round) {  // the second from what was remembered
    for (const auto& [name, expectedFile] : cases) {
      const std::optional<Image> icon = service->themeIcon(name);
      ASSERT_EQ(icon.has_value(), !expectedFile.empty()) << name;
      // A missing icon has nothing more to compare, and reading through the empty optional would
      // be undefined.
      if (!icon) continue;
      EXPECT_EQ(icon->file, expectedFile);
      EXPECT_EQ(icon->iconName, name);
      EXPECT_EQ(icon->pixelWidth, 4);
    }
  }
  // An icon the theme gains is found once its folders are checked again.
  EXPECT_FALSE(service->themeIcon("newcomer"));
  writeFile(icons_ / "Mine/48x48/apps/newcomer.png", images_->encodePng(quadrants(4, 4)).value());
  // Must outlast the time between two checks of the folders; a shorter wait could still meet the
  // old answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(service->themeIcon("newcomer"));
}

TEST_F(IconLookupTest, FileIconsComeFromDesktopEntriesContentTypesOrAFallback) {
  const std::string root = folder_.path();
  writeFile(root + "/apps/themed.desktop", "[Desktop Entry]\nType=Application\nIcon=app\n");
  writeFile(root + "/apps/named.desktop", "[Desktop Entry]\nType=Application\nIcon=app.png\n");
  writeFile(root + "/apps/absolute.desktop",
            "[Desktop Entry]\nType=Application\nIcon=" + root + "/pixmaps/legacy.png\n");
  writeFile(root + "/docs/notes.txt", "hello\n");
  ScopedEnvironment home("HOME", root + "/home");
  ScopedEnvironment dataHome("XDG_DATA_HOME", root + "/home/.local/share");
  ScopedEnvironment dataDirs("XDG_DATA_DIRS", root + "/share:/usr/share");
  auto service = makeLinuxImageService("Mine");

  // An entry's icon may be a theme name, a name with an extension, which finds the same file, or a
  // full path. The text files go by content type, text/plain giving the name text-plain;
  // missing.txt does not exist, so its name alone has to be enough.
  const struct {
    std::string path;
    std::string expectedFile;
  } cases[] = {
      {root + "/apps/themed.desktop", root + "/share/icons/Mine/48x48/apps/app.png"},
      {root + "/apps/named.desktop", root + "/share/icons/Mine/48x48/apps/app.png"},
      {root + "/apps/absolute.desktop", root + "/pixmaps/legacy.png"},
      {root + "/docs/notes.txt", root + "/share/icons/Mine/48x48/mimetypes/text-plain.png"},
      {root + "/docs/missing.txt", root + "/share/icons/Mine/48x48/mimetypes/text-plain.png"},
  };
  for (const auto& [path, expectedFile] : cases) {
    const Image icon = service->iconForFile(path);
    EXPECT_EQ(icon.file, expectedFile) << path;
    // Four pixels is the width of the PNG written in SetUp; the built-in picture would be 32 wide.
    EXPECT_EQ(icon.pixelWidth, 4) << path;
  }
}

// File icons are remembered per path, and looked up again when the file or the theme changes.
TEST_F(IconLookupTest, FileIconsFollowTheirFileAndTheTheme) {
  const std::string root = folder_.path();
  const std::string entry = root + "/apps/tool.desktop";
  writeFile(entry, "[Desktop Entry]\nType=Application\nIcon=app\n");
  writeFile(icons_ / "Parent/scalable/apps/large.svg", svgDrawing(512, 512));
  ScopedEnvironment home("HOME", root + "/home");
  ScopedEnvironment dataHome("XDG_DATA_HOME", root + "/home/.local/share");
  // (/usr/share for the MIME database that gdk-pixbuf recognises image files by.)
  ScopedEnvironment dataDirs("XDG_DATA_DIRS", root + "/share:/usr/share");
  auto service = makeLinuxImageService("Mine");

  Image icon = service->iconForFile(entry);
  EXPECT_EQ(icon.iconName, "app");
  EXPECT_EQ(icon.file, root + "/share/icons/Mine/48x48/apps/app.png");

  // The entry names another icon: a scalable one, drawn at the size of menu icons.
  writeFile(entry, "[Desktop Entry]\nType=Application\nIcon=large\n");
  icon = service->iconForFile(entry);
  EXPECT_EQ(icon.iconName, "large");
  // The drawing is 512 x 512 by its own measure, so 32 shows that it was drawn for its use.
  EXPECT_EQ(icon.pixelWidth, 32);
  EXPECT_EQ(icon.pixelHeight, 32);

  // An icon the theme lacks, then gains: seen once the theme's folders are checked again.
  // (Each version of the entry has a length of its own, so that its stamp differs even within
  // one tick of the file system's clock.)
  writeFile(entry, "[Desktop Entry]\nType=Application\nIcon=newcomer\n");
  // Some other icon is given meanwhile; the test asks only that it does not claim the missing
  // name.
  EXPECT_NE(service->iconForFile(entry).iconName, "newcomer");
  // The entry itself stays untouched from here on, so the new answer can come only from noticing
  // the change in the theme.
  writeFile(icons_ / "Mine/48x48/apps/newcomer.png", images_->encodePng(quadrants(4, 4)).value());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  icon = service->iconForFile(entry);
  EXPECT_EQ(icon.iconName, "newcomer");
  EXPECT_EQ(icon.file, root + "/share/icons/Mine/48x48/apps/newcomer.png");

  // An icon given by its path is no theme icon.
  writeFile(entry, "[Desktop Entry]\nType=Application\nIcon=" + root + "/pixmaps/legacy.png\n");
  icon = service->iconForFile(entry);
  EXPECT_EQ(icon.file, root + "/pixmaps/legacy.png");
  EXPECT_EQ(icon.iconName, "");
}

TEST_F(IconLookupTest, WithoutAnyIconFileABuiltInImageIsGiven) {
  // None of these folders exists, and /usr/share is left out, so the icons installed on the
  // machine cannot be found through these variables.
  ScopedEnvironment home("HOME", folder_.path() + "/nothing");
  ScopedEnvironment dataHome("XDG_DATA_HOME", folder_.path() + "/nothing");
  ScopedEnvironment dataDirs("XDG_DATA_DIRS", folder_.path() + "/nothing");
  auto service = makeLinuxImageService("Mine");
  const Image icon = service->iconForFile(folder_.path() + "/no/such/file.unknown-type");
  EXPECT_EQ(icon.file, "");
  // These two must hold before pixelAt reads, as it does not check its range.
  ASSERT_EQ(icon.pixelWidth, 32);
  ASSERT_EQ(icon.rgba->size(), 32u * 32 * 4);
  EXPECT_EQ(pixelAt(icon, 15, 15), (Rgba{0xf4, 0xf4, 0xf4, 0xff}));  // the page
  EXPECT_EQ(pixelAt(icon, 0, 0)[3], 0);                              // around it
}

}  // namespace
}  // namespace quoxel
