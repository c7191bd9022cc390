#include "extension/decoded_icon_cache.h"

#include <functional>
#include <memory>
#include <string_view>

namespace quoxel {

namespace {

std::size_t contentHash(const Bytes& bytes) {
  return std::hash<std::string_view>()(textView(bytes));
}

}  // namespace

DecodedIconCache::DecodedIconCache(const ImageService& images, std::size_t maxEntries,
                                   std::size_t maxBytes)
    : images_(images), maxEntries_(maxEntries), maxBytes_(maxBytes) {}

DecodedIconCache& DecodedIconCache::of(Platform& platform) {
  // Held through a pointer: the object is not movable.
  using Held = std::unique_ptr<DecodedIconCache>;
  return *platform.onceValues->get<Held>(
      [&platform] { return std::make_unique<DecodedIconCache>(platform.images); });
}

std::optional<Image> DecodedIconCache::imageWithData(const Bytes& bytes) const {
  const std::size_t hash = contentHash(bytes);
  {
    std::lock_guard lock(mutex_);
    auto [first, last] = entries_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (it->second.bytes == bytes) {
        return it->second.image;
      }
    }
  }
  // Decode outside the lock: other threads keep being served meanwhile. Two threads decoding
  // the same bytes at once both store; the duplicate is harmless and forgotten with the rest.
  std::optional<Image> image = images_.imageWithData(bytes);
  std::lock_guard lock(mutex_);
  if (entries_.size() >= maxEntries_ || storedBytes_ + bytes.size() > maxBytes_) {
    entries_.clear();
    storedBytes_ = 0;
  }
  if (bytes.size() <= maxBytes_) {
    storedBytes_ += bytes.size();
    entries_.emplace(hash, Entry{bytes, image});
  }
  return image;
}

Image DecodedIconCache::iconForFile(std::string_view path) const {
  return images_.iconForFile(path);
}

std::optional<Image> DecodedIconCache::drawScaled(const Image& source, int pixelWidth,
                                                  int pixelHeight) const {
  return images_.drawScaled(source, pixelWidth, pixelHeight);
}

Result<Bytes> DecodedIconCache::encodePng(const Image& image) const {
  return images_.encodePng(image);
}

}  // namespace quoxel
