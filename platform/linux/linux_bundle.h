#ifndef QUOXEL_PLATFORM_LINUX_LINUX_BUNDLE_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_BUNDLE_H_

#include <memory>
#include <string>

#include "platform/bundle.h"
#include "platform/image_service.h"

namespace quoxel {

// The bundle at the folder `bundlePath` (its Contents/Info.plist, XML or binary; named images in
// Contents/Resources as <name>.png or <name>.svg, decoded through `images`, which must outlive
// the bundle; strings from the gettext catalogue
// Contents/Resources/locale/<language>/LC_MESSAGES/quoxel.mo, msgid = key). The user's
// language comes from LANGUAGE, LC_ALL, LC_MESSAGES and LANG as the bundle is made. A relative
// `bundlePath` is taken from the working folder.
std::unique_ptr<Bundle> makeLinuxBundle(std::string bundlePath, const ImageService& images);

// The main bundle's folder: the nearest folder named "*.app" or "*.appex" above the running code
// (this library's shared object when a host loaded it as a module, else the program), with
// symbolic links resolved. "" when the code lies in no bundle.
std::string locateMainBundlePath();

// The nearest folder named "*.app" or "*.appex" that contains `path` (itself included), after
// resolving symbolic links. "" when there is none or the path does not exist.
std::string enclosingBundlePath(const std::string& path);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_BUNDLE_H_
