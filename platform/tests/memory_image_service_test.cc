/*
 * Exercises MemoryImageService, which decodes by lookup: imageWithData finds bytes registered
 * through setDecodedImage or returned by encodePng, and no others here. It also covers file icons,
 * which can be set per path and whose requests are recorded in order.
 */
#include "platform/memory/memory_image_service.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

TEST(MemoryImageServiceTest, DecodesOnlyWhatWasRegisteredOrEncoded) {
  MemoryImageService images;
  EXPECT_FALSE(images.imageWithData(bytesFromText("unknown"), kMaxImageSide));
  images.setDecodedImage(bytesFromText("icon bytes"), solidImage(5, 7, {1, 2, 3, 4}));
  std::optional<Image> registered =
      images.imageWithData(bytesFromText("icon bytes"), kMaxImageSide);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->size, (ImageSize{5, 7}));

  Image named = solidImage(2, 2, {9, 9, 9, 9});
  named.name = "MenuIcon";
  named.isTemplate = true;
  Result<Bytes> encoded = images.encodePng(named);
  ASSERT_TRUE(encoded.ok());
  std::optional<Image> decoded = images.imageWithData(encoded.value(), kMaxImageSide);
  ASSERT_TRUE(decoded);
  // Both pointers are followed, so this compares the pixels and does not ask for a shared buffer.
  EXPECT_EQ(*decoded->rgba, *named.rgba);
  EXPECT_EQ(decoded->name, "");  // decoded bytes do not know where they came from
  EXPECT_FALSE(decoded->isTemplate);
  // An image without content gives a failed Result, not empty bytes.
  EXPECT_FALSE(images.encodePng(Image{}).ok());
}

TEST(MemoryImageServiceTest, FileIconsNameTheirPathUnlessSetAndCallsAreRecorded) {
  MemoryImageService images;
  images.setIconForFile("/apps/Set.desktop", solidImage(8, 8, {0, 0, 0, 255}));
  EXPECT_EQ(images.iconForFile("/apps/Other.desktop").file, "/apps/Other.desktop");
  // The set image wins over the one that merely names its file; both lookups count as requests.
  EXPECT_EQ(images.iconForFile("/apps/Set.desktop").pixelWidth, 8);
  EXPECT_EQ(images.iconRequests(),
            (std::vector<std::string>{"/apps/Other.desktop", "/apps/Set.desktop"}));
}

}  // namespace
}  // namespace quoxel
