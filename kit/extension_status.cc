/*
 * Passes the host's questions about the extension on to the platform's extension management, and
 * decides by name alone whether a path is a blacklisted application.
 */
#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "kit/quoxel_kit.h"

namespace quoxel {
namespace {

// System applications, compared by the name before the first "." and ignoring case.
constexpr std::array<std::string_view, 15> applicationBlacklist = {
    "Calculator", "Books",     "App Store",  "Calendar",     "Chess",
    "Contacts",   "Developer", "Dictionary", "FaceTime",     "Maps",
    "Music",      "Siri",      "Stocks",     "Time Machine", "Videos"};

}  // namespace

bool QuoxelKit::checkExtensionEnabled(Platform& platform) {
  return platform.extensionManagement.isExtensionEnabled();
}

Status QuoxelKit::showExtensionPreferences(Platform& platform) {
  return platform.extensionManagement.showExtensionManagementInterface();
}

// "/Applications/Calculator.app" is cut to "Calculator.app", then "Calculator", and compared as
// "calculator". Folders play no part, and whatever follows the first full stop is ignored.
bool QuoxelKit::isApplicationInBlacklist(std::string_view path) {
  std::vector<std::string> pieces =
      text::splitOnFullStops(Url::fileURLWithPath(path).lastPathComponent());
  if (pieces.empty()) return false;
  std::string name = text::lowercased(pieces.front());
  for (std::string_view entry : applicationBlacklist) {
    if (text::canonicallyEqual(name, text::lowercased(entry))) return true;
  }
  return false;
}

}  // namespace quoxel
