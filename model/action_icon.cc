/*
 * Finds the image an action shows in a menu, makes the icon bytes stored with an action, and
 * redraws images at a given size. nsImage tries one source after another and ends with a tile
 * drawn here, which needs no outside help. Decoding, theme look-up, scaling and encoding go
 * through the ImageService the caller passes. actionIconFromImage reports failure to its caller,
 * whereas nsImage and resized answer with a substitute image.
 */
#include "model/action_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

namespace quoxel {

namespace {

// The bar's rows and columns in drawnIcon are fixed numbers chosen within this side, so they must
// change along with it.
constexpr int kDrawnSide = 16;
using Rgba = std::array<std::uint8_t, 4>;

// A stand-in for a named image the build lacks: a rounded tile in the kind's colour with a light
// bar, so the action still shows something recognisable.
Image drawnIcon(ActionType type) {
  const Rgba tile =
      type == ActionType::application ? Rgba{0x2f, 0x6f, 0xd6, 0xff} : Rgba{0x26, 0x2b, 0x33, 0xff};
  const Rgba bar{0xff, 0xff, 0xff, 0xff};
  // All bytes start at zero, so the pixels skipped below, the outer edge and the tile's corners,
  // stay fully transparent.
  auto pixels = std::make_shared<Bytes>(kDrawnSide * kDrawnSide * 4, 0);
  for (int y = 1; y < kDrawnSide - 1; ++y) {
    for (int x = 1; x < kDrawnSide - 1; ++x) {
      // The loops cover 1 to 14, so the tile's corners are (1,1), (14,1), (1,14) and (14,14);
      // leaving them out rounds it.
      const bool corner = (x == 1 || x == kDrawnSide - 2) && (y == 1 || y == kDrawnSide - 2);
      if (corner) continue;
      const bool onBar = y >= 10 && y <= 11 && x >= 4 && x <= 11;
      const Rgba& colour = onBar ? bar : tile;
      // Four bytes a pixel, row by row: the bar's first pixel, x 4 and y 10, starts at byte (10 *
      // 16 + 4) * 4 = 656.
      std::copy(colour.begin(), colour.end(), pixels->begin() + (y * kDrawnSide + x) * 4);
    }
  }
  Image image;
  image.pixelWidth = kDrawnSide;
  image.pixelHeight = kDrawnSide;
  image.rgba = std::move(pixels);
  image.size = {kDrawnSide, kDrawnSide};
  return image;
}

// Truncation toward zero as an int, or nullopt where the value has no int (which no bitmap could
// have as a side anyway).
std::optional<int> truncatedPixels(double points) {
  // The range is tested before the cast, which is undefined for a value that does not fit. Written
  // as a negation, the test also turns NaN away. -0.5 passes and becomes 0.
  if (!(points > -1.0 && points < static_cast<double>(std::numeric_limits<int>::max()))) {
    return std::nullopt;
  }
  return static_cast<int>(points);
}

}  // namespace

Image nsImage(const ActionModel& action, const Platform& platform) {
  return nsImage(action, platform.images, platform.mainBundle);
}

Image nsImage(const ActionModel& action, const ImageService& images, const Bundle& bundle) {
  if (action.icon) {
    // Bytes that do not decode fall through to the next source instead of ending the search.
    if (std::optional<Image> decoded = images.imageWithData(*action.icon, kMenuImageSide))
      return *decoded;
  }
  if (action.iconName) {
    if (std::optional<Image> themed = images.themeIcon(*action.iconName)) return *themed;
  }
  if (action.applicationPath && !action.applicationPath->empty()) {
    // With a path given the search ends here, so the bundle's image and the drawn tile serve only
    // actions without one.
    return images.iconForFile(*action.applicationPath);
  }
  const std::string_view name =
      action.actionType() == ActionType::application ? "AppIcon" : "TerminalIcon";
  if (std::optional<Image> named = bundle.imageNamed(name)) return *named;
  return drawnIcon(action.actionType());
}

Result<Bytes> actionIconFromImage(const Bytes& bytes, const ImageService& images) {
  // Tested before decoding, so that no work is spent on an oversized file; exactly 16 MiB still
  // passes.
  if (bytes.size() > kMaxIconFileBytes) return Status::Error("the file is too large for an icon");
  std::optional<Image> image = images.imageWithData(bytes, kActionIconSize);
  if (!image) return Status::Error("the file is not an image that can be read");
  return images.encodePng(*image);
}

Image resized(const Image& image, double width, double height, const ImageService& images) {
  const std::optional<int> pixelWidth = truncatedPixels(width);
  const std::optional<int> pixelHeight = truncatedPixels(height);
  // A side that truncates to 0 is not stopped here; it goes on to drawScaled, and an empty answer
  // from there gives the source as well.
  if (!pixelWidth || !pixelHeight) return image;
  std::optional<Image> bitmap = images.drawScaled(image, *pixelWidth, *pixelHeight);
  if (!bitmap) return image;
  // A fresh Image, so other members of the source, such as its iconName, are not carried over.
  Image result;
  result.pixelWidth = bitmap->pixelWidth;
  result.pixelHeight = bitmap->pixelHeight;
  result.rgba = std::move(bitmap->rgba);
  // The fraction is kept in the size: 20.5 by 10 asks for a bitmap of 20 by 10 pixels but is 20.5
  // by 10 in points.
  result.size = {width, height};
  return result;
}

}  // namespace quoxel
