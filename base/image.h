#ifndef QUOXEL_BASE_IMAGE_H_
#define QUOXEL_BASE_IMAGE_H_

#include <string>

#include "base/bytes.h"

namespace quoxel {

struct ImageSize {
  double width = 0;   // points
  double height = 0;  // points
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// A bitmap image: 8-bit RGBA pixels (straight alpha, rows top to bottom, no padding) with its
// size in points kept beside the pixel size. Cheap to copy (pixels are shared).
struct Image {
  int pixelWidth = 0;
  int pixelHeight = 0;
  SharedBytes rgba;  // pixelWidth * pixelHeight * 4 bytes; never null in a valid image
  ImageSize size;
  bool isTemplate = false;
  // Where the image came from, for front-ends that show images by name or file:
  std::string name;  // the resource name for a named image, else ""
  std::string file;  // the file it was read from (a resource or an icon theme file), else ""
  // The icon theme's name for it when it was found in the icon theme, else "": a front-end may
  // show the icon of that name in its own theme instead.
  std::string iconName;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_IMAGE_H_
