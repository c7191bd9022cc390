#include "extension/decoded_icon_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/memory_image_service.h"

namespace quoxel {
namespace {

// Counts the decodes that reach the wrapped service.
class CountingImages final : public ImageService {
 public:
  explicit CountingImages(const ImageService& base) : base_(base) {}
  std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const override {
    ++decodes;
    return base_.imageWithData(bytes, maxSide);
  }
  Image iconForFile(std::string_view path) const override { return base_.iconForFile(path); }
  std::optional<Image> themeIcon(std::string_view name) const override {
    return base_.themeIcon(name);
  }
  std::optional<Image> drawScaled(const Image& source, int w, int h) const override {
    return base_.drawScaled(source, w, h);
  }
  Result<Bytes> encodePng(const Image& image) const override { return base_.encodePng(image); }

  mutable std::atomic<int> decodes = 0;

 private:
  const ImageService& base_;
};

// Icons "icon 0" ... "icon 5" of 1 x 1 ... 6 x 1 pixels (4 to 24 bytes decoded).
class DecodedIconCacheTest : public ::testing::Test {
 protected:
  DecodedIconCacheTest() : counting_(memory_) {
    for (int i = 0; i < 6; ++i) {
      memory_.setDecodedImage(bytes(i), solidImage(i + 1, 1, {0, 0, 0, 255}));
    }
  }
  static Bytes bytes(int i) { return bytesFromText("icon " + std::to_string(i)); }
  // What an icon costs the cache: its bytes and its decoded pixels.
  static std::size_t cost(int i) { return bytes(i).size() + std::size_t(i + 1) * 4; }

  // Decodes icon `i` through `cache`, checking the answer; returns whether it was decoded anew.
  bool decodedAnew(DecodedIconCache& cache, int i) {
    const int before = counting_.decodes;
    std::optional<Image> image = cache.imageWithData(bytes(i), kMaxImageSide);
    EXPECT_TRUE(image);
    if (image) {
      EXPECT_EQ(image->pixelWidth, i + 1);
    }
    return counting_.decodes > before;
  }

  MemoryImageService memory_;
  CountingImages counting_;
};

TEST_F(DecodedIconCacheTest, DecodesEachContentAndSizeOnceAndAnswersLikeTheService) {
  DecodedIconCache cache(counting_);
  const Bytes garbage = bytesFromText("not an image");
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(decodedAnew(cache, i), round == 0) << i;
    EXPECT_FALSE(cache.imageWithData(garbage, kMaxImageSide));
  }
  EXPECT_EQ(counting_.decodes, 7);
  // Another size is another decode.
  std::optional<Image> smaller = cache.imageWithData(bytes(5), 2);
  ASSERT_TRUE(smaller);
  EXPECT_EQ(smaller->pixelWidth, 2);
  EXPECT_EQ(counting_.decodes, 8);
}

TEST_F(DecodedIconCacheTest, ForgetsTheLeastRecentlyUsedOneAtATime) {
  DecodedIconCache cache(counting_, cost(0) + cost(1) + cost(2));
  for (int i : {0, 1, 2}) EXPECT_TRUE(decodedAnew(cache, i));
  EXPECT_FALSE(decodedAnew(cache, 0));  // now 1 is the least recently used
  EXPECT_TRUE(decodedAnew(cache, 3));   // 3 fits once 1 and 2 are out (it costs more than 1)
  EXPECT_FALSE(decodedAnew(cache, 0));
  EXPECT_FALSE(decodedAnew(cache, 3));
  EXPECT_TRUE(decodedAnew(cache, 1));
  // Larger than the whole cache: answered, never kept.
  DecodedIconCache tiny(counting_, cost(5) - 1);
  EXPECT_TRUE(decodedAnew(tiny, 5));
  EXPECT_TRUE(decodedAnew(tiny, 5));
}

TEST_F(DecodedIconCacheTest, IconsOfTheRememberedListAreFoundByRecordUntilTheListChanges) {
  DecodedIconCache cache(counting_);
  auto makeList = [](const std::vector<int>& icons) {
    std::vector<ActionModel> actions;
    for (int i : icons) {
      ActionModel action({.name = "a", .script = "", .shell = "/bin/sh"});
      action.icon = bytes(i);
      actions.push_back(std::move(action));
    }
    return std::make_shared<const std::vector<ActionModel>>(std::move(actions));
  };
  const auto list = makeList({0, 1});
  cache.rememberActions(list);
  for (const ActionModel& action : *list) cache.imageWithData(*action.icon, kMaxImageSide);
  EXPECT_EQ(counting_.decodes, 2);
  // Decoded icons stay with the list's records, even once the content cache has no room.
  DecodedIconCache small(counting_, cost(0) + cost(1));
  small.rememberActions(list);
  for (int round = 0; round < 2; ++round) {
    for (const ActionModel& action : *list) small.imageWithData(*action.icon, kMaxImageSide);
    decodedAnew(small, 2);
    decodedAnew(small, 3);
  }
  // The first cache's two, the records' two once, icons 2 and 3 in each round.
  EXPECT_EQ(counting_.decodes, 2 + 2 + 2 * 2);

  // A new list: its records' icons are their own, whatever the old records at their places held.
  const auto changed = makeList({4, 0});
  cache.rememberActions(changed);
  std::optional<Image> first = cache.imageWithData(*(*changed)[0].icon, kMaxImageSide);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelWidth, 5);
  std::optional<Image> second = cache.imageWithData(*(*changed)[1].icon, kMaxImageSide);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->pixelWidth, 1);
  // Bytes outside the list are found by content.
  const Bytes copy = *(*list)[1].icon;
  std::optional<Image> outside = cache.imageWithData(copy, kMaxImageSide);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->pixelWidth, 2);
}

}  // namespace
}  // namespace quoxel
