// An action's icon bytes, as the settings hold them, through the gdk-pixbuf image service and
// the menu's icon pipeline: whatever the bytes, decoding ends without a crash, yields a whole
// bitmap of a sane size or nothing, and what is shown re-encodes to PNG that decodes to the same
// pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "model/action_icon.h"
#include "model/action_model.h"
#include "platform/linux/linux_image_service.h"
#include "platform/memory/memory_bundle.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// One image service for the run: it holds the icon theme's folders.
const quoxel::ImageService& images() {
  static const auto* const service = quoxel::makeLinuxImageService("hicolor").release();
  return *service;
}

bool isWhole(const quoxel::Image& image) {
  return image.pixelWidth > 0 && image.pixelHeight > 0 && image.rgba &&
         image.rgba->size() == static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const quoxel::Bytes bytes(data, data + size);
  std::optional<quoxel::Image> decoded = images().imageWithData(bytes);
  if (decoded) check(isWhole(*decoded));

  // The menu's path: a script action whose icon is these bytes, shown at menu size.
  quoxel::ActionModel action(quoxel::ActionType::script, "Fuzz", "true", "/bin/sh");
  action.icon = bytes;
  static quoxel::MemoryBundle bundle;
  const quoxel::Image shown =
      quoxel::resized(quoxel::nsImage(action, images(), bundle), 16, 16, images());
  check(isWhole(shown));
  quoxel::Result<quoxel::Bytes> png = images().encodePng(shown);
  check(png.ok());
  std::optional<quoxel::Image> again = images().imageWithData(png.value());
  check(again && again->pixelWidth == shown.pixelWidth && again->pixelHeight == shown.pixelHeight &&
        *again->rgba == *shown.rgba);
  return 0;
}
