#ifndef QUOXEL_PLATFORM_BUNDLE_H_
#define QUOXEL_PLATFORM_BUNDLE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/image.h"
#include "base/url.h"

namespace quoxel {

// A bundle: a folder ending in ".app" or ".appex" holding Contents/Info.plist and
// Contents/Resources. Thread-safe.
class Bundle {
 public:
  Bundle() = default;
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;
  virtual ~Bundle() = default;

  // The bundle folder's absolute path, without a trailing slash.
  virtual std::string bundlePath() const = 0;
  // The file URL of bundlePath().
  virtual Url bundleURL() const = 0;
  // CFBundleIdentifier of Contents/Info.plist; nullopt when missing or unreadable.
  virtual std::optional<std::string> bundleIdentifier() const = 0;

  // The named image among the bundle's resources ("MenuIcon" -> Contents/Resources/MenuIcon.png
  // or .svg), with Image::name set; nullopt when the bundle has no such image.
  virtual std::optional<Image> imageNamed(std::string_view name) const = 0;

  // The localised text of `key` from the bundle's default table, in the user's language. When
  // there is no entry: `value` if it is not empty, else `key`.
  virtual std::string localizedString(std::string_view key, std::string_view value = "") const = 0;

  // The user's languages, most preferred first, each followed by its shorter forms
  // ("de_DE.UTF-8", "de_DE", "de"), as gettext looks them up; empty when the user names none.
  // Fixed for the bundle's life.
  virtual std::vector<std::string> preferredLocalizations() const = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_BUNDLE_H_
