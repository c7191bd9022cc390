#ifndef QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_
#define QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_

#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/image_service.h"
#include "platform/platform.h"

namespace quoxel {

// An ImageService that remembers what imageWithData decoded, by the bytes' content: the same
// bytes give the same image (images are immutable and share their pixels), so menus built again
// and again do not decode every action's icon again. A hit is confirmed by comparing the whole
// bytes, never by the hash alone. Sound because decoding is a pure function of the bytes. The
// other methods pass through. Thread-safe.
class DecodedIconCache final : public ImageService {
 public:
  // `images` does the decoding and must outlive the cache. The cache forgets everything once it
  // holds more than `maxEntries` images or `maxBytes` of icon bytes.
  explicit DecodedIconCache(const ImageService& images, std::size_t maxEntries = 4096,
                            std::size_t maxBytes = std::size_t{64} << 20);

  // The cache kept with `platform`, over platform.images.
  static DecodedIconCache& of(Platform& platform);

  std::optional<Image> imageWithData(const Bytes& bytes) const override;
  Image iconForFile(std::string_view path) const override;
  std::optional<Image> drawScaled(const Image& source, int pixelWidth,
                                  int pixelHeight) const override;
  Result<Bytes> encodePng(const Image& image) const override;

 private:
  struct Entry {
    Bytes bytes;
    std::optional<Image> image;  // nullopt: the bytes do not decode
  };

  const ImageService& images_;
  const std::size_t maxEntries_;
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  mutable std::unordered_multimap<std::size_t, Entry> entries_;  // by content hash
  mutable std::size_t storedBytes_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_
