/*
 * Turns the bytes of an image file into the small PNG stored with an action, failing when they
 * cannot be decoded.
 */
#include "frontends/settings/core/action_icon_import.h"

namespace quoxel::settings {

Result<Bytes> actionIconFromImage(const Bytes& bytes, const ImageService& images) {
  std::optional<Image> image = images.imageWithData(bytes, kActionIconSize);
  if (!image) return Status::Error("the file is not an image that can be read");
  return images.encodePng(*image);
}

}  // namespace quoxel::settings
