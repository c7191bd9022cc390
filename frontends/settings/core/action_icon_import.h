#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_ICON_IMPORT_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_ICON_IMPORT_H_

#include "platform/bytes.h"
#include "platform/image_service.h"
#include "platform/status.h"

namespace quoxel::settings {

// The longest side, in pixels, of an icon the settings store with an action: large enough for
// menus on dense screens, small enough to keep the settings small.
inline constexpr int kActionIconSize = 64;

// The icon bytes to store with an action for the image file `bytes`: the image scaled down to
// fit kActionIconSize (never up, proportions kept; a vector image drawn at that size), as PNG.
// Fails when the bytes are not a whole image.
Result<Bytes> actionIconFromImage(const Bytes& bytes, const ImageService& images);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_ICON_IMPORT_H_
