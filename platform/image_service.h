#ifndef QUOXEL_PLATFORM_IMAGE_SERVICE_H_
#define QUOXEL_PLATFORM_IMAGE_SERVICE_H_

#include <optional>
#include <string_view>

#include "platform/image.h"
#include "platform/status.h"

namespace quoxel {

// Decoding, drawing and file icons. Thread-safe; no method blocks on anything but the disk.
class ImageService {
 public:
  ImageService() = default;
  ImageService(const ImageService&) = delete;
  ImageService& operator=(const ImageService&) = delete;
  virtual ~ImageService() = default;

  // Decodes image file bytes (PNG, JPEG, GIF, ICO, SVG... whatever the platform reads) at the
  // size they describe, one pixel per point. nullopt when the bytes are not a whole image: a
  // truncated or partial decode is a failure.
  virtual std::optional<Image> imageWithData(const Bytes& bytes) const = 0;

  // The icon the desktop shows for the file at `path` (an application's own icon for a
  // .desktop file, else its content type's icon). Always some image, even for a missing path.
  virtual Image iconForFile(std::string_view path) const = 0;

  // Draws the whole `source` into a fresh RGBA bitmap of pixelWidth x pixelHeight, replacing
  // every destination pixel including alpha (a copy, not a blend). nullopt when no bitmap can
  // be made (a size that is not positive or too large). The result's size in points equals its
  // pixel size; callers set the size they want.
  virtual std::optional<Image> drawScaled(const Image& source, int pixelWidth,
                                          int pixelHeight) const = 0;

  // PNG bytes of `image`, for front-ends that can only show image files.
  virtual Result<Bytes> encodePng(const Image& image) const = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_IMAGE_SERVICE_H_
