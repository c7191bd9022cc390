#include "frontends/common/icon_cache.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/log_format.h"

namespace quoxel {
namespace {

constexpr std::size_t kMinPruneAt = 64;

// Hashes the size and the pixels rather than the PNG, so a known image costs no encoding.
std::string imageDigest(const Image& image) {
  // The size goes in first, so equal bytes shaped 16x32 and 32x16 get different digests.
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  const std::string size =
      std::to_string(image.pixelWidth) + "x" + std::to_string(image.pixelHeight);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(size.data()),
                    static_cast<gssize>(size.size()));
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(image.rgba->data()),
                    static_cast<gssize>(image.rgba->size()));
  std::string digest = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return digest;
}

// The icon of an image that needs no file of ours: its theme name, its own file, or "" when it has
// no pixels; nullopt for pixels, which show from a file written for them.
std::optional<std::string_view> iconWithoutFile(const Image& image) {
  if (!image.iconName.empty()) return image.iconName;
  if (!image.file.empty() && g_path_is_absolute(image.file.c_str())) return image.file;
  if (!image.rgba || image.pixelWidth <= 0 || image.pixelHeight <= 0) return "";
  return std::nullopt;
}

}  // namespace

IconCache::IconCache(ImageService& images, Log& log, std::string folder)
    : images_(images), log_(log), folder_(std::move(folder)) {}

std::string IconCache::iconFor(const Image& image) {
  if (std::optional<std::string_view> icon = iconWithoutFile(image)) return std::string(*icon);
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::string* known = knownFile(image)) return *known;
  std::string path = writtenFile(image);
  if (path.empty()) return path;
  forgetGonePixels();
  files_.insert_or_assign(image.rgba.get(),
                          PixelsFile{image.rgba, image.pixelWidth, image.pixelHeight, path});
  return path;
}

bool IconCache::sameIcon(const Image& a, const Image& b) {
  const std::optional<std::string_view> first = iconWithoutFile(a);
  const std::optional<std::string_view> second = iconWithoutFile(b);
  if (first || second) return first == second;
  if (a.rgba != b.rgba || a.pixelWidth != b.pixelWidth || a.pixelHeight != b.pixelHeight) {
    return false;
  }
  // Not written yet (or the write failed): iconFor may give a file next time.
  std::lock_guard<std::mutex> lock(mutex_);
  return knownFile(a) != nullptr;
}

const std::string* IconCache::knownFile(const Image& image) const {
  auto known = files_.find(image.rgba.get());
  // The same live pixels object (so not an address reused by other pixels) in the same shape.
  if (known != files_.end() && known->second.pixels.lock() == image.rgba &&
      known->second.width == image.pixelWidth && known->second.height == image.pixelHeight) {
    return &known->second.path;
  }
  return nullptr;
}

std::string IconCache::writtenFile(const Image& image) {
  std::string path = folder_ + "/" + imageDigest(image) + ".png";
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) return path;
  Result<Bytes> png = images_.encodePng(image);
  if (!png.ok()) {
    log_.log(LogLevel::kError,
             formatLogMessage("cannot encode menu icon: %@", {png.status().message()}));
    return "";
  }
  GError* error = nullptr;
  const Bytes& bytes = png.value();
  // g_file_set_contents writes a temporary file and renames it: a reader never sees half a PNG.
  if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0 ||
      !g_file_set_contents(path.c_str(), reinterpret_cast<const gchar*>(bytes.data()),
                           static_cast<gssize>(bytes.size()), &error)) {
    log_.log(LogLevel::kError,
             formatLogMessage("cannot write menu icon %@: %@",
                              {path, error ? error->message : "cannot create the folder"}));
    g_clear_error(&error);
    return "";
  }
  return path;
}

void IconCache::forgetGonePixels() {
  if (files_.size() < pruneAt_) return;
  std::erase_if(files_, [](const auto& entry) { return entry.second.pixels.expired(); });
  // With 50 entries left the next pruning waits for 100, with 10 left for 64, which spreads the
  // cost of a full scan over many insertions.
  pruneAt_ = std::max(kMinPruneAt, files_.size() * 2);
}

std::string userIconCacheFolder() { return std::string(g_get_user_cache_dir()) + "/quoxel/icons"; }

}  // namespace quoxel
