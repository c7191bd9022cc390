#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_IMAGE_SERVICE_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_IMAGE_SERVICE_H_

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_service.h"

namespace quoxel {

// An image of `width` x `height` pixels (and points) filled with one RGBA colour.
Image solidImage(int width, int height, std::array<std::uint8_t, 4> rgba);

// Images in memory. Decoding answers only the byte strings the test registered (and the bytes
// encodePng made), scaled down nearest-neighbour where asked, and refuses registered images beyond
// kMaxImageSide; file icons are 32x32 images whose Image::file is the path asked for, unless the
// test set one; the theme has only the icons the test set; drawScaled copies pixels
// nearest-neighbour. Thread-safe.
class MemoryImageService final : public ImageService {
 public:
  // imageWithData(bytes, ...) answers `image` from now on.
  void setDecodedImage(Bytes bytes, Image image);
  // iconForFile(path) answers `image` from now on.
  void setIconForFile(std::string path, Image image);
  // themeIcon(name) answers `image`, with Image::iconName set to `name`, from now on.
  void setThemeIcon(std::string name, Image image);
  // The paths iconForFile was asked for, in call order.
  std::vector<std::string> iconRequests() const;

  std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const override;
  Image iconForFile(std::string_view path) const override;
  std::optional<Image> themeIcon(std::string_view name) const override;
  std::optional<Image> drawScaled(const Image& source, int pixelWidth,
                                  int pixelHeight) const override;
  // Not PNG: bytes that name the image, which imageWithData of this service decodes again.
  Result<Bytes> encodePng(const Image& image) const override;

 private:
  mutable std::mutex mutex_;
  mutable std::map<Bytes, Image> decoded_;
  std::map<std::string, Image, std::less<>> icons_;
  std::map<std::string, Image, std::less<>> themeIcons_;
  mutable std::vector<std::string> iconRequests_;
  mutable int encodedCount_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_IMAGE_SERVICE_H_
