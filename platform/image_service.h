#ifndef QUOXEL_PLATFORM_IMAGE_SERVICE_H_
#define QUOXEL_PLATFORM_IMAGE_SERVICE_H_

#include <optional>
#include <string_view>

#include "base/image.h"
#include "base/status.h"

namespace quoxel {

// No image file describing a bitmap wider or higher than this is decoded: no icon needs more, and
// a small file can describe a huge bitmap.
inline constexpr int kMaxImageSide = 4096;

// Decoding, drawing and file icons. Thread-safe; no method blocks on anything but the disk.
class ImageService {
 public:
  ImageService() = default;
  ImageService(const ImageService&) = delete;
  ImageService& operator=(const ImageService&) = delete;
  virtual ~ImageService() = default;

  // Decodes image file bytes (PNG, JPEG, GIF, ICO, SVG... whatever the platform reads), one
  // pixel per point, at the size they describe, or, when a side of it exceeds `maxSide` (at least
  // 1), scaled down, aspect ratio kept, so that both sides fit: a vector image is drawn at that
  // size. nullopt when the bytes are not a whole image (a truncated or partial decode is a failure)
  // or describe a bitmap beyond kMaxImageSide on a side (refused before anything is decoded). Pass
  // kMaxImageSide for the described size.
  virtual std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const = 0;

  // The icon the desktop shows for the file at `path` (an application's own icon for a
  // .desktop file, else its content type's icon), at a size for menus. Always some image, even
  // for a missing path. Image::iconName names it when it comes from the icon theme.
  virtual Image iconForFile(std::string_view path) const = 0;

  // The icon named `name` in the desktop's icon theme ("image-x-generic"), at a size for menus,
  // with Image::iconName set to `name`; nullopt when the theme has no icon of that name.
  virtual std::optional<Image> themeIcon(std::string_view name) const = 0;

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
