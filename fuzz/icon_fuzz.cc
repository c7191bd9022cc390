// An action's icon bytes, as the settings hold them, through the gdk-pixbuf image service, the
// decoded-icon cache and the menu's icon pipeline. Whatever the bytes: decoding ends without a
// crash and yields a whole bitmap within the size asked for, or nothing, at any size alike; the
// cache answers exactly as the decoder does; and what the menu shows re-encodes to PNG that
// decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "extension/decoded_icon_cache.h"
#include "model/action_icon.h"
#include "model/action_model.h"
#include "platform/linux/linux_image_service.h"
#include "platform/memory/memory_bundle.h"

namespace {

using quoxel::Image;

void check(bool condition) {
  if (!condition) std::abort();
}

// One image service for the run: it holds the icon theme's folders.
const quoxel::ImageService& images() {
  static const auto* const service = quoxel::makeLinuxImageService("hicolor").release();
  return *service;
}

// Small, so that the fuzzer's inputs keep pushing earlier ones out.
const quoxel::ImageService& cache() {
  static const auto* const cache = new quoxel::DecodedIconCache(images(), 256 * 1024);
  return *cache;
}

bool isWhole(const Image& image, int maxSide) {
  return image.pixelWidth > 0 && image.pixelHeight > 0 && image.pixelWidth <= maxSide &&
         image.pixelHeight <= maxSide && image.rgba &&
         image.rgba->size() == static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4;
}

bool samePixels(const std::optional<Image>& a, const std::optional<Image>& b) {
  if (!a || !b) return !a && !b;
  return a->pixelWidth == b->pixelWidth && a->pixelHeight == b->pixelHeight && *a->rgba == *b->rgba;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the size asked for; the rest are the icon's bytes.
  const int maxSide = 1 + data[0] % 64;
  const quoxel::Bytes bytes(data + 1, data + size);

  const std::optional<Image> whole = images().imageWithData(bytes, quoxel::kMaxImageSide);
  if (whole) check(isWhole(*whole, quoxel::kMaxImageSide));
  const std::optional<Image> fitted = images().imageWithData(bytes, maxSide);
  if (fitted) check(isWhole(*fitted, maxSide));
  // Whether bytes are an image does not depend on the size it is wanted at.
  check(whole.has_value() == fitted.has_value());
  check(samePixels(cache().imageWithData(bytes, maxSide), fitted));
  check(samePixels(cache().imageWithData(bytes, maxSide), fitted));

  // The menu's path: a script action whose icon is these bytes, shown at menu size.
  quoxel::ActionModel action({.name = "Fuzz", .script = "true", .shell = "/bin/sh"});
  action.icon = bytes;
  static const quoxel::MemoryBundle bundle;
  const Image shown = quoxel::resized(quoxel::nsImage(action, cache(), bundle), 16, 16, images());
  check(isWhole(shown, 16));
  quoxel::Result<quoxel::Bytes> png = images().encodePng(shown);
  check(png.ok());
  check(samePixels(images().imageWithData(png.value(), quoxel::kMaxImageSide), shown));
  return 0;
}
