/*
 * Answers image requests from maps keyed by encoded bytes, file path or theme name, which a test
 * fills beforehand. encodePng adds to the same map that imageWithData reads, so what it encodes
 * can be decoded again. One mutex guards the maps, the request list and the counter; drawScaled
 * works only on its arguments and takes no lock.
 */
#include "platform/memory/memory_image_service.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace quoxel {
namespace {

// Bitmaps larger than this are refused, as a real graphics system would.
constexpr int kMaxSide = 16384;

// Four bytes per pixel, so a 2x3 image needs exactly 24. drawScaled relies on this to stay inside
// the source buffer. The cast makes the product a size_t, as an int could overflow.
bool isValid(const Image& image) {
  return image.pixelWidth > 0 && image.pixelHeight > 0 && image.rgba &&
         image.rgba->size() == static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4;
}

// An image of `pixels`, one pixel per point.
Image bitmapImage(int width, int height, std::shared_ptr<Bytes> pixels) {
  Image image;
  image.pixelWidth = width;
  image.pixelHeight = height;
  image.rgba = std::move(pixels);
  image.size = {static_cast<double>(width), static_cast<double>(height)};
  return image;
}

}  // namespace

Image solidImage(int width, int height, std::array<std::uint8_t, 4> rgba) {
  auto pixels = std::make_shared<Bytes>(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t at = 0; at < pixels->size(); at += 4) {
    for (std::size_t channel = 0; channel < 4; ++channel) (*pixels)[at + channel] = rgba[channel];
  }
  return bitmapImage(width, height, std::move(pixels));
}

void MemoryImageService::setDecodedImage(Bytes bytes, Image image) {
  std::lock_guard lock(mutex_);
  decoded_.insert_or_assign(std::move(bytes), std::move(image));
}

void MemoryImageService::setIconForFile(std::string path, Image image) {
  std::lock_guard lock(mutex_);
  icons_.insert_or_assign(std::move(path), std::move(image));
}

void MemoryImageService::setThemeIcon(std::string name, Image image) {
  // The name is copied into the image before it is moved into the key below.
  image.iconName = name;
  std::lock_guard lock(mutex_);
  themeIcons_.insert_or_assign(std::move(name), std::move(image));
}

std::vector<std::string> MemoryImageService::iconRequests() const {
  std::lock_guard lock(mutex_);
  return iconRequests_;
}

std::optional<Image> MemoryImageService::imageWithData(const Bytes& bytes, int maxSide) const {
  std::optional<Image> image;
  {
    // The lock covers only the lookup and the copy, so scaling does not hold up other callers.
    std::lock_guard lock(mutex_);
    auto found = decoded_.find(bytes);
    if (found == decoded_.end()) return std::nullopt;
    image = found->second;
  }
  // Tests the registered size, so an image that is too large is refused even if maxSide would
  // shrink it enough.
  if (image->pixelWidth > kMaxImageSide || image->pixelHeight > kMaxImageSide) return std::nullopt;
  const int longest = std::max(image->pixelWidth, image->pixelHeight);
  // A maxSide below 1 means no limit, and a smaller image is not enlarged.
  if (maxSide < 1 || longest <= maxSide) return image;
  // The longer side becomes maxSide: 400x100 with 100 gives 100x25. The minimum of 1 keeps thin
  // images drawable, as 1000x1 would otherwise come out 100x0.
  return drawScaled(*image, std::max(1, image->pixelWidth * maxSide / longest),
                    std::max(1, image->pixelHeight * maxSide / longest));
}

Image MemoryImageService::iconForFile(std::string_view path) const {
  std::lock_guard lock(mutex_);
  // Recorded before the lookup, so paths with a registered icon are listed too, and repeated
  // requests appear each time.
  iconRequests_.emplace_back(path);
  if (auto found = icons_.find(path); found != icons_.end()) return found->second;
  Image icon = solidImage(32, 32, {0x80, 0x80, 0x80, 0xff});
  icon.file = std::string(path);
  return icon;
}

std::optional<Image> MemoryImageService::themeIcon(std::string_view name) const {
  std::lock_guard lock(mutex_);
  if (auto found = themeIcons_.find(name); found != themeIcons_.end()) return found->second;
  return std::nullopt;
}

std::optional<Image> MemoryImageService::drawScaled(const Image& source, int pixelWidth,
                                                    int pixelHeight) const {
  if (!isValid(source) || pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxSide ||
      pixelHeight > kMaxSide) {
    return std::nullopt;
  }
  auto pixels = std::make_shared<Bytes>(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
  for (int y = 0; y < pixelHeight; ++y) {
    // Rounds down to a source row: 4 rows drawn as 2 take rows 0 and 2, and 2 drawn as 4 take 0,
    // 0, 1, 1. As y is below pixelHeight, the result stays below the source height; columns work
    // the same way.
    const std::size_t sourceY = static_cast<std::size_t>(y) * source.pixelHeight / pixelHeight;
    for (int x = 0; x < pixelWidth; ++x) {
      const std::size_t sourceX = static_cast<std::size_t>(x) * source.pixelWidth / pixelWidth;
      const std::size_t from = (sourceY * source.pixelWidth + sourceX) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * pixelWidth + x) * 4;
      for (std::size_t channel = 0; channel < 4; ++channel) {
        (*pixels)[to + channel] = (*source.rgba)[from + channel];
      }
    }
  }
  return bitmapImage(pixelWidth, pixelHeight, std::move(pixels));
}

Result<Bytes> MemoryImageService::encodePng(const Image& image) const {
  if (!isValid(image)) return Status::Error("cannot encode an empty image");
  std::lock_guard lock(mutex_);
  // The counter makes the bytes differ on each call, even for the same image: the first gives
  // "memory-png 1", the next "memory-png 2". It must be raised under the lock, or two calls could
  // share a key.
  Bytes bytes = bytesFromText("memory-png " + std::to_string(++encodedCount_));
  // What a decoder would give back: the pixels, without where the image came from.
  Image decoded = image;
  decoded.name.clear();
  decoded.file.clear();
  decoded.isTemplate = false;
  decoded_.insert_or_assign(bytes, std::move(decoded));
  return bytes;
}

}  // namespace quoxel
