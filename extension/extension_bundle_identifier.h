#ifndef QUOXEL_EXTENSION_EXTENSION_BUNDLE_IDENTIFIER_H_
#define QUOXEL_EXTENSION_EXTENSION_BUNDLE_IDENTIFIER_H_

#include <string_view>

namespace quoxel {

// The extension's own bundle identifier (CFBundleIdentifier of QuoxelSync.appex). It names the
// extension's Application Scripts folder, so the host and the extension must agree on it.
inline constexpr std::string_view ExtensionBundleIdentifier = "org.quoxel.Quoxel.QuoxelSync";

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_EXTENSION_BUNDLE_IDENTIFIER_H_
