#ifndef QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_
#define QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/image.h"
#include "platform/image_service.h"
#include "platform/log.h"

namespace quoxel {

// Gives file managers an icon for every image, in the form their menu items take: an icon theme
// name for an image found in the icon theme (the file manager draws it in its own theme), the
// file of an image read from a file (a named resource), and for decoded pixels a PNG file written
// once as "<folder>/<sha256 of size and pixels>.png" and reused from then on, in this and later
// processes. The file of decoded pixels is remembered by the pixels' object (images are immutable
// and copies share it), so an image met again costs no hashing. Thread-safe.
class IconCache final {
 public:
  // `folder` is created (0700) on the first write. `images` and `log` must outlive the cache.
  IconCache(ImageService& images, Log& log, std::string folder);
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  // The theme icon name or absolute file to show for `image`; "" when there are no pixels or the
  // file cannot be written (logged).
  std::string iconFor(const Image& image);

  // Whether iconFor gives `a` and `b` the same icon now and for as long as both live: the same
  // theme name, the same file, no pixels in both, or the same pixels whose file is written.
  bool sameIcon(const Image& a, const Image& b);

 private:
  struct PixelsFile {
    std::weak_ptr<const Bytes> pixels;  // expired once no image holds them: the entry is stale
    int width = 0;
    int height = 0;
    std::string path;
  };

  // The remembered file of `image`'s pixels; null when there is none. Call with mutex_ held.
  const std::string* knownFile(const Image& image) const;
  // The PNG file of `image`'s pixels, written when missing; "" when it cannot be.
  std::string writtenFile(const Image& image);
  // Drops the entries whose pixels are gone, once there are twice as many as after the last time.
  void forgetGonePixels();

  ImageService& images_;
  Log& log_;
  const std::string folder_;
  std::mutex mutex_;
  std::unordered_map<const Bytes*, PixelsFile> files_;  // by pixels' address
  std::size_t pruneAt_ = 64;
};

// The cache folder of the current user: ${XDG_CACHE_HOME:-~/.cache}/quoxel/icons.
std::string userIconCacheFolder();

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_
