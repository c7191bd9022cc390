/*
 * Checks which picture an action shows, how a picture is redrawn at another size and how an image
 * file becomes a stored icon. The choice of picture runs on an in-memory platform, where the test
 * decides which bytes decode and which images the bundle has, and can see whether a file's icon
 * was asked for. Resizing and import use the Linux image service on real PNG and SVG data. Most
 * pictures are of one solid colour, so looking at single bytes is enough to tell the picture from
 * a blank.
 */
#include "model/action_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/linux_image_service.h"
#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

// The order the rows pin down is: icon bytes that decode, the icon of the file at applicationPath,
// the bundle's image for the action's type, and last a drawn image. A source that yields nothing
// hands over to the next one, and an empty path counts as no path.
TEST(ActionIconTest, FirstApplicableRuleGivesTheImage) {
  enum class Icon { kNone, kDecodable, kUndecodable };
  enum class Expect { kDecoded, kFileIcon, kNamed, kDrawn };
  struct Row {
    const char* what;
    ActionType type;
    Icon icon;
    std::optional<std::string> applicationPath;
    bool bundleHasImages;
    Expect expect;
    const char* named;  // for kNamed
  };
  const Row rows[] = {
      {"script without icon or path", ActionType::script, Icon::kNone, std::nullopt, true,
       Expect::kNamed, "TerminalIcon"},
      {"application with an empty path", ActionType::application, Icon::kNone, "", true,
       Expect::kNamed, "AppIcon"},
      {"script with a path shows the file's icon", ActionType::script, Icon::kNone, "/opt/Tool",
       true, Expect::kFileIcon, nullptr},
      {"application with a path", ActionType::application, Icon::kNone, "/opt/App", true,
       Expect::kFileIcon, nullptr},
      {"icon bytes win over the path", ActionType::application, Icon::kDecodable, "/opt/App", true,
       Expect::kDecoded, nullptr},
      {"icon bytes win for a script", ActionType::script, Icon::kDecodable, std::nullopt, true,
       Expect::kDecoded, nullptr},
      {"undecodable bytes fall through to the path", ActionType::script, Icon::kUndecodable,
       "/opt/Tool", true, Expect::kFileIcon, nullptr},
      {"undecodable bytes fall through to the named image", ActionType::application,
       Icon::kUndecodable, std::nullopt, true, Expect::kNamed, "AppIcon"},
      {"a build without the named images draws one", ActionType::script, Icon::kNone, std::nullopt,
       false, Expect::kDrawn, nullptr},
      {"a build without the named images, application", ActionType::application, Icon::kNone, "",
       false, Expect::kDrawn, nullptr},
  };
  // The text is no real image; the memory service is told below to decode exactly these bytes to a
  // 20x10 picture. The bundle's images are 16x16, so the size alone tells the sources apart.
  // "garbage" is not registered and so does not decode.
  const Bytes decodable = bytesFromText("twenty by ten");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Made anew for each row, so that icon requests and bundle images of an earlier row cannot
    // affect the next.
    MemoryPlatform memory;
    memory.images().setDecodedImage(decodable, solidImage(20, 10, {1, 2, 3, 255}));
    if (row.bundleHasImages) {
      memory.mainBundle().setImage("AppIcon", solidImage(16, 16, {0, 0, 255, 255}));
      memory.mainBundle().setImage("TerminalIcon", solidImage(16, 16, {0, 0, 0, 255}));
    }
    ActionModel action({.actionType = row.type, .name = "name", .script = "", .shell = "/bin/sh"});
    if (row.icon == Icon::kDecodable) action.icon = decodable;
    if (row.icon == Icon::kUndecodable) action.icon = bytesFromText("garbage");
    action.applicationPath = row.applicationPath;

    const Image image = nsImage(action, memory.platform());
    ASSERT_TRUE(image.rgba);
    // Four bytes per pixel without padding: the 20x10 picture has 800 bytes. The sides are widened
    // before multiplying, so the product is not computed in int.
    ASSERT_EQ(image.rgba->size(), static_cast<std::size_t>(image.pixelWidth) *
                                      static_cast<std::size_t>(image.pixelHeight) * 4);
    switch (row.expect) {
      case Expect::kDecoded:
        EXPECT_EQ(image.pixelWidth, 20);
        EXPECT_EQ(image.size, (ImageSize{20, 10}));
        // No file icon may even be requested, also in the row that has both icon bytes and
        // "/opt/App".
        EXPECT_TRUE(memory.images().iconRequests().empty());
        break;
      case Expect::kFileIcon:
        // Rows expecting a file icon have a path, so the optional can be dereferenced.
        EXPECT_EQ(image.file, *row.applicationPath);
        break;
      case Expect::kNamed:
        EXPECT_EQ(image.name, row.named);
        EXPECT_TRUE(memory.images().iconRequests().empty());
        break;
      case Expect::kDrawn:
        EXPECT_EQ(image.name, "");
        EXPECT_GT(image.pixelWidth, 0);
        // Compares with a buffer of the same length that is all zeros, which is a fully
        // transparent picture.
        EXPECT_NE(*image.rgba, Bytes(image.rgba->size(), 0)) << "drawn image is blank";
        break;
    }
  }
}

// A real PNG, decoded by the Linux image service, redrawn at other sizes.
class ResizedTest : public ::testing::Test {
 protected:
  // GoogleTest's ASSERT macros cannot be used in a constructor, so a failure here is only
  // recorded. `source_` then stays empty, and the tests assert it before use.
  ResizedTest() : images_(makeLinuxImageService()) {
    Result<Bytes> png = images_->encodePng(solidImage(64, 48, {200, 30, 10, 255}));
    EXPECT_TRUE(png.ok()) << png.status().message();
    if (png.ok()) source_ = images_->imageWithData(png.value(), kMaxImageSide);
  }
  std::unique_ptr<ImageService> images_;
  std::optional<Image> source_;
};

// Pixel counts are cut off, not rounded: 10.7 points give 10 pixels and 100.9 give 100, while
// `size` keeps the fractions. The sides are taken as passed, so the 64x48 source becomes a square
// 16x16 without keeping its proportions.
TEST_F(ResizedTest, TruncatesPixelsAndKeepsPointsAsPassed) {
  ASSERT_TRUE(source_);
  struct Row {
    double width, height;
    int pixelWidth, pixelHeight;
  };
  for (const Row& row : {Row{16, 16, 16, 16}, Row{10.7, 10.2, 10, 10}, Row{100.9, 1.5, 100, 1}}) {
    SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
    const Image image = resized(*source_, row.width, row.height, *images_);
    EXPECT_EQ(image.pixelWidth, row.pixelWidth);
    EXPECT_EQ(image.pixelHeight, row.pixelHeight);
    EXPECT_EQ(image.size, (ImageSize{row.width, row.height}));
    ASSERT_TRUE(image.rgba);
    ASSERT_EQ(image.rgba->size(), static_cast<std::size_t>(row.pixelWidth) * row.pixelHeight * 4);
    // Tells a real redraw from the fallback, which hands back the source's own pixels.
    EXPECT_NE(image.rgba, source_->rgba);
    // A solid source stays that colour, alpha included.
    EXPECT_EQ((*image.rgba)[0], 200);
    // The last byte is the alpha of the last pixel, so both ends of the buffer are looked at.
    EXPECT_EQ((*image.rgba)[image.rgba->size() - 1], 255);
  }
}

TEST_F(ResizedTest, GivesTheSourceWhenNoBitmapCanBeMade) {
  ASSERT_TRUE(source_);
  // The width alone is bad, with a valid height of 16: 0.5 cuts off to 0 pixels, -3 is negative
  // and 1e12 does not fit an int.
  for (double side : {0.0, 0.5, -3.0, 1e12}) {
    SCOPED_TRACE(side);
    const Image image = resized(*source_, side, 16, *images_);
    EXPECT_EQ(image.rgba, source_->rgba);
    // The fallback keeps the source's size too, not the size that was asked for.
    EXPECT_EQ(image.size, source_->size);
  }
}

// The one icon import of every writer: image files become PNG icons of at most 64 px a side.
TEST(ActionIconImportTest, LargeImagesAreScaledDownToFitAndSmallOnesKept) {
  std::unique_ptr<ImageService> images = makeLinuxImageService();
  struct Case {
    int width, height;
    int storedWidth, storedHeight;
  };
  // The longer side is brought to 64 and the other follows by the same factor: 256x128 is divided
  // by 4, and for 48x300 the width is 48 * 64 / 300 = 10.24, stored as 10. Images already within
  // 64 are not enlarged.
  const Case cases[] = {{256, 128, 64, 32}, {48, 300, 10, 64}, {16, 16, 16, 16}, {64, 64, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Result<Bytes> file = images->encodePng(solidImage(c.width, c.height, {200, 10, 10, 255}));
    ASSERT_TRUE(file.ok());
    Result<Bytes> icon = actionIconFromImage(file.value(), *images);
    ASSERT_TRUE(icon.ok()) << icon.status().message();
    // A PNG file starts with the byte 0x89, so the letters are at offsets 1 to 3.
    EXPECT_EQ(textView(icon.value()).substr(1, 3), "PNG");
    std::optional<Image> stored = images->imageWithData(icon.value(), kMaxImageSide);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth, c.storedWidth);
    EXPECT_EQ(stored->pixelHeight, c.storedHeight);
    EXPECT_EQ(stored->rgba->at(0), 200) << "the picture itself, not a blank";
  }
  // A vector image is drawn at the icon's size, not drawn large and shrunk.
  Result<Bytes> drawn = actionIconFromImage(
      bytesFromText("<svg xmlns='http://www.w3.org/2000/svg' width='512' height='256'>"
                    "<rect width='512' height='256' fill='#c80a0a'/></svg>"),
      *images);
  ASSERT_TRUE(drawn.ok()) << drawn.status().message();
  std::optional<Image> stored = images->imageWithData(drawn.value(), kMaxImageSide);
  ASSERT_TRUE(stored);
  // 512x256 divided by 8. The fill #c80a0a is the same colour as in the PNG cases.
  EXPECT_EQ(stored->pixelWidth, 64);
  EXPECT_EQ(stored->pixelHeight, 32);
  EXPECT_FALSE(actionIconFromImage(bytesFromText("not an image"), *images).ok());
  // One byte over the limit. Zeros are no image either, so the message is checked to show that the
  // size was the reason.
  Result<Bytes> huge = actionIconFromImage(Bytes(kMaxIconFileBytes + 1, 0), *images);
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.status().message().find("too large"), std::string::npos);
}

}  // namespace
}  // namespace quoxel
