#ifndef QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_
#define QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/lru_cache.h"
#include "model/action_model.h"
#include "platform/image_service.h"
#include "platform/platform.h"

namespace quoxel {

// An ImageService that remembers what imageWithData decoded, so that menus built again and again
// decode nothing again. Sound because decoding is a pure function of the bytes and the size, and
// images are immutable (copies share their pixels). Remembered two ways:
// - by content: the same bytes at the same size give the same image; a hit is confirmed by
//   comparing the whole bytes, never by their hash alone. Once the decoded pixels and the bytes
//   they came from exceed `maxBytes`, the least recently used are forgotten, one at a time.
// - by record: the icon of a record of the action list last given to rememberActions (an
//   immutable list, so the same record holds the same bytes) is found without reading its bytes
//   at all; up to `maxBytes` of decoded pixels, forgotten with the list.
// The other methods pass through. Thread-safe.
class DecodedIconCache final : public ImageService {
 public:
  // `images` does the decoding and must outlive the cache.
  explicit DecodedIconCache(const ImageService& images,
                            std::size_t maxBytes = std::size_t{64} << 20);

  // The cache kept with `platform`, over platform.images.
  static DecodedIconCache& of(Platform& platform);

  // Remembers icons by record for the records of `actions` from now on, in place of those of the
  // list given before (unless `actions` is that list).
  void rememberActions(std::shared_ptr<const std::vector<ActionModel>> actions);

  std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const override;
  Image iconForFile(std::string_view path) const override;
  std::optional<Image> themeIcon(std::string_view name) const override;
  std::optional<Image> drawScaled(const Image& source, int pixelWidth,
                                  int pixelHeight) const override;
  Result<Bytes> encodePng(const Image& image) const override;

 private:
  struct Decoded {
    int maxSide = 0;
    std::optional<Image> image;  // nullopt: the bytes do not decode
  };
  struct ContentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const;
  };

  // The remembered decode of the record whose icon is `bytes` (that very object); null when
  // `bytes` belongs to no record of the remembered list. mutex_ held.
  std::optional<Decoded>* recordSlot(const Bytes& bytes) const;
  // Keeps `decoded` in `slot` (if any) while the record budget allows. mutex_ held.
  void rememberForRecord(std::optional<Decoded>* slot, const Decoded& decoded) const;

  const ImageService& images_;
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  mutable LruCache<std::string, Decoded, ContentHash> byContent_;
  std::shared_ptr<const std::vector<ActionModel>> actions_;
  mutable std::vector<std::optional<Decoded>> byRecord_;  // one slot per record of actions_
  mutable std::size_t recordBytes_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_DECODED_ICON_CACHE_H_
