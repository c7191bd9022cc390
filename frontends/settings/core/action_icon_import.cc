#include "frontends/settings/core/action_icon_import.h"

#include <algorithm>
#include <cmath>

#include "model/action_icon.h"

namespace quoxel::settings {

Result<Bytes> actionIconFromImage(const Bytes& bytes, const ImageService& images) {
  std::optional<Image> image = images.imageWithData(bytes);
  if (!image) return Status::Error("the file is not an image that can be read");
  const int longest = std::max(image->pixelWidth, image->pixelHeight);
  if (longest > kActionIconSize) {
    const double scale = static_cast<double>(kActionIconSize) / longest;
    image = resized(*image, std::max(1.0, std::round(image->pixelWidth * scale)),
                    std::max(1.0, std::round(image->pixelHeight * scale)), images);
  }
  return images.encodePng(*image);
}

}  // namespace quoxel::settings
