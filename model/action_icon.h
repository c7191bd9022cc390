#ifndef QUOXEL_MODEL_ACTION_ICON_H_
#define QUOXEL_MODEL_ACTION_ICON_H_

#include <cstddef>

#include "base/image.h"
#include "model/action_model.h"
#include "platform/bundle.h"
#include "platform/image_service.h"
#include "platform/platform.h"

namespace quoxel {

// Action icons are decoded at most this many pixels wide and high (larger ones scaled down,
// aspect ratio kept): the size menus show them at, on screens of up to twice the usual density.
inline constexpr int kMenuImageSide = 32;

// The longest side, in pixels, of an icon stored with an action: large enough for menus on dense
// screens, small enough to keep the settings small.
inline constexpr int kActionIconSize = 64;
// Image files larger than this are not icons.
inline constexpr std::size_t kMaxIconFileBytes = 16 * 1024 * 1024;

// The icon bytes every writer stores with an action for the image file `bytes`: the image scaled
// down to fit kActionIconSize (never up, proportions kept; a vector image drawn at that size), as
// PNG. Fails, for people, when the file is larger than kMaxIconFileBytes or not a whole image.
Result<Bytes> actionIconFromImage(const Bytes& bytes, const ImageService& images);

// The menu image of `action`, by the first rule that applies:
//   1. `icon` bytes that decode: the decoded image, at its own size or scaled down to fit
//      kMenuImageSide (whatever the kind and path);
//   2. an `iconName` the icon theme has: that theme icon (Image::iconName set);
//   3. a non-empty `applicationPath`: the desktop's icon for that file (for either kind);
//   4. the bundle's named image "AppIcon" for an application, "TerminalIcon" for a script, or,
//      when the bundle lacks it, a small image drawn here.
// Icon bytes that do not decode are treated as no icon. Never fails; computed on every call.
Image nsImage(const ActionModel& action, const Platform& platform);
// The same, decoding and looking up icons through `images` and named images through `bundle`
// (a caller may pass an ImageService that remembers decoded bytes).
Image nsImage(const ActionModel& action, const ImageService& images, const Bundle& bundle);

// `image` redrawn into a fresh 8-bit RGBA bitmap of `width` x `height` pixels (truncated toward
// zero) whose size in points is `width` x `height` as passed. The source itself when no bitmap
// can be made (a size under one pixel, or too large). `width` and `height` must be finite.
Image resized(const Image& image, double width, double height, const ImageService& images);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_ACTION_ICON_H_
