#ifndef QUOXEL_PLATFORM_LINUX_LINUX_IMAGE_SERVICE_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_IMAGE_SERVICE_H_

#include <memory>
#include <string>

#include "platform/image_service.h"

namespace quoxel {

// Images through gdk-pixbuf (PNG, JPEG, GIF, ICO, SVG with librsvg's loader...), file icons
// through GIO and the XDG icon theme folders (no GTK), looked up and drawn at 32 pixels and
// remembered per path until the file or the theme's folders change (up to 16 MiB of pixels,
// least recently used first out). The icon theme is the one of the GNOME interface settings when
// they exist, else Adwaita, and the folders are read from HOME, XDG_DATA_HOME and XDG_DATA_DIRS
// as the service is made.
std::unique_ptr<ImageService> makeLinuxImageService();
// The same with the icon theme `iconThemeName` instead of the user's.
std::unique_ptr<ImageService> makeLinuxImageService(std::string iconThemeName);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_IMAGE_SERVICE_H_
