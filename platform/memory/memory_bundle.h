#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_BUNDLE_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_BUNDLE_H_

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle.h"

namespace quoxel {

// A bundle whose path, identifier, images and strings are set by the test. Starts as an
// extension bundle inside a host bundle ("/opt/Quoxel.app/Contents/PlugIns/QuoxelSync.appex")
// with no identifier, no images and no strings. Thread-safe.
class MemoryBundle final : public Bundle {
 public:
  MemoryBundle();

  void setBundlePath(std::string path);
  void setBundleIdentifier(std::optional<std::string> identifier);
  // imageNamed(name) answers `image` with Image::name set to `name` from now on.
  void setImage(std::string name, Image image);
  void removeImage(std::string_view name);
  // localizedString(key) answers `text` from now on.
  void setLocalizedString(std::string key, std::string text);
  // preferredLocalizations() answers `languages` from now on (none at first).
  void setPreferredLocalizations(std::vector<std::string> languages);

  std::string bundlePath() const override;
  Url bundleURL() const override;
  std::optional<std::string> bundleIdentifier() const override;
  std::optional<Image> imageNamed(std::string_view name) const override;
  std::string localizedString(std::string_view key, std::string_view value = "") const override;
  std::vector<std::string> preferredLocalizations() const override;

 private:
  mutable std::mutex mutex_;
  std::string path_;
  std::optional<std::string> identifier_;
  std::map<std::string, Image, std::less<>> images_;
  std::map<std::string, std::string, std::less<>> strings_;
  std::vector<std::string> languages_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_BUNDLE_H_
