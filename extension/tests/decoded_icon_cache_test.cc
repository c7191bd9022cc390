#include "extension/decoded_icon_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/memory/memory_image_service.h"

namespace quoxel {
namespace {

// Counts the decodes that reach the wrapped service.
class CountingImages final : public ImageService {
 public:
  explicit CountingImages(const ImageService& base) : base_(base) {}
  std::optional<Image> imageWithData(const Bytes& bytes) const override {
    ++decodes;
    return base_.imageWithData(bytes);
  }
  Image iconForFile(std::string_view path) const override { return base_.iconForFile(path); }
  std::optional<Image> drawScaled(const Image& source, int w, int h) const override {
    return base_.drawScaled(source, w, h);
  }
  Result<Bytes> encodePng(const Image& image) const override { return base_.encodePng(image); }

  mutable std::atomic<int> decodes = 0;

 private:
  const ImageService& base_;
};

class DecodedIconCacheTest : public ::testing::Test {
 protected:
  DecodedIconCacheTest() : counting_(memory_) {
    for (int i = 0; i < 6; ++i) {
      memory_.setDecodedImage(bytes(i), solidImage(i + 1, 1, {0, 0, 0, 255}));
    }
  }
  static Bytes bytes(int i) { return bytesFromText("icon " + std::to_string(i)); }

  MemoryImageService memory_;
  CountingImages counting_;
};

TEST_F(DecodedIconCacheTest, DecodesEachContentOnceAndAnswersLikeTheService) {
  DecodedIconCache cache(counting_);
  const Bytes garbage = bytesFromText("not an image");
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) {
      std::optional<Image> image = cache.imageWithData(bytes(i));
      ASSERT_TRUE(image);
      EXPECT_EQ(image->pixelWidth, i + 1);
    }
    EXPECT_FALSE(cache.imageWithData(garbage));
  }
  EXPECT_EQ(counting_.decodes, 7);
}

TEST_F(DecodedIconCacheTest, StaysCorrectWhenFull) {
  DecodedIconCache byCount(counting_, 2, 1 << 20);
  DecodedIconCache byBytes(counting_, 100, bytes(0).size() * 2);
  for (DecodedIconCache* cache : {&byCount, &byBytes}) {
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 6; ++i) {
        std::optional<Image> image = cache->imageWithData(bytes(i));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth, i + 1);
      }
    }
  }
}

}  // namespace
}  // namespace quoxel
