#ifndef QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_
#define QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_

#include <mutex>
#include <set>
#include <string>

#include "platform/image.h"
#include "platform/image_service.h"
#include "platform/log.h"

namespace quoxel {

// Gives toolkits that show images only from files a file for every image. An image read from a
// file (a named resource, an icon theme file) is shown from that file; decoded pixels are written
// once as "<folder>/<sha256 of size and pixels>.png" and reused from then on, in this and later
// processes. Thread-safe.
class IconCache final {
 public:
  // `folder` is created (0700) on the first write. `images` and `log` must outlive the cache.
  IconCache(ImageService& images, Log& log, std::string folder);
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  // The file to show for `image`; "" when there are no pixels or the file cannot be written
  // (logged).
  std::string fileFor(const Image& image);

 private:
  ImageService& images_;
  Log& log_;
  const std::string folder_;
  std::mutex mutex_;
  std::set<std::string> known_;  // files this process checked or wrote
};

// The cache folder of the current user: ${XDG_CACHE_HOME:-~/.cache}/quoxel/icons.
std::string userIconCacheFolder();

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_ICON_CACHE_H_
