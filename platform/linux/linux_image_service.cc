#include "platform/linux/linux_image_service.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/lru_cache.h"
#include "platform/linux/bounded_read.h"
#include "platform/linux/file_stamp.h"
#include "platform/linux/icon_theme.h"

namespace quoxel {
namespace {

constexpr std::size_t kMaxIconFileBytes = 16 * 1024 * 1024;
// File icons are for menus: looked up and drawn at this size.
constexpr int kIconSize = 32;
// What the file icons remembered by path may hold, in decoded pixels.
constexpr std::size_t kMaxFileIconBytes = std::size_t{16} << 20;

// Bitmaps drawn beyond these are refused: no icon needs them.
constexpr int kMaxDrawnSide = 16384;
constexpr long long kMaxDrawnPixels = 1LL << 26;

bool isAcceptableSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxDrawnSide && height <= kMaxDrawnSide &&
         width * height <= kMaxDrawnPixels;
}

// Image files describing more than kMaxImageSide are refused before decoding: a small hostile
// file could otherwise make the decoder allocate gigabytes and take seconds.
bool isAcceptableFileSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// `width` x `height` scaled down, aspect ratio kept, so that neither side exceeds `maxSide`.
std::pair<int, int> fitting(int width, int height, int maxSide) {
  const int longest = std::max(width, height);
  if (maxSide < 1 || longest <= maxSide) return {width, height};
  const auto scaled = [&](int side) {
    return std::max(1, static_cast<int>(static_cast<long long>(side) * maxSide / longest));
  };
  return {scaled(width), scaled(height)};
}

bool isValid(const Image& image) {
  return isAcceptableSize(image.pixelWidth, image.pixelHeight) && image.rgba &&
         image.rgba->size() == static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4;
}

// gdk-pixbuf hands out what it got of a cut-short PNG or JPEG (a JPEG's missing rows are made
// up grey), so these two are checked for their end marker. Other bytes pass.
bool isPng(const Bytes& bytes) {
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

bool isJpeg(const Bytes& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8;
}

// A Windows icon or cursor: its directory comes first.
bool isIconFile(const Bytes& bytes) {
  return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) &&
         bytes[3] == 0;
}

// A loader for `bytes`: the PNG or JPEG one at once for their signatures (gdk-pixbuf otherwise
// guesses the type through the MIME database, which costs more than decoding a small icon), else
// one that guesses.
GdkPixbufLoader* newLoaderFor(const Bytes& bytes) {
  const char* type = isPng(bytes) ? "png" : isJpeg(bytes) ? "jpeg" : nullptr;
  GdkPixbufLoader* loader =
      type != nullptr ? gdk_pixbuf_loader_new_with_type(type, nullptr) : nullptr;
  return loader != nullptr ? loader : gdk_pixbuf_loader_new();
}

std::uint32_t bigEndian32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

std::uint32_t littleEndian32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at + 3]} << 24) | (std::uint32_t{bytes[at + 2]} << 16) |
         (std::uint32_t{bytes[at + 1]} << 8) | bytes[at];
}

// Whether every image an icon file's directory lists lies within its bytes. gdk-pixbuf's icon
// loader reserves memory up to where an entry says its image lies before it looks there: a
// 150-byte file could make it reserve gigabytes.
bool iconDirectoryFits(const Bytes& bytes) {
  const std::size_t count = bytes[4] | (std::size_t{bytes[5]} << 8);
  constexpr std::size_t kEntryBytes = 16;
  if (6 + count * kEntryBytes > bytes.size()) return false;
  for (std::size_t entry = 0; entry < count; ++entry) {
    const std::size_t at = 6 + entry * kEntryBytes;
    const std::size_t size = littleEndian32(bytes, at + 8);
    const std::size_t offset = littleEndian32(bytes, at + 12);
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
  }
  return true;
}

// Whether a PNG's header declares a size beyond kMaxImageSide. The loader's size check comes too
// late for PNG: gdk-pixbuf hands its PNG decoder the first 4 KiB at once, and the decoder goes on
// inflating them, rows it will throw away, after the size was refused (an 8192 x 8192 bomb: 40 ms).
bool declaresTooLargePng(const Bytes& bytes) {
  // The header chunk comes first: length, "IHDR", width, height.
  if (!isPng(bytes) || bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return false;
  const auto limit = static_cast<std::uint32_t>(kMaxImageSide);
  return bigEndian32(bytes, 16) > limit || bigEndian32(bytes, 20) > limit;
}

bool isGif(const Bytes& bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

// Whether a GIF describes a screen or a frame without width or height. gdk-pixbuf's GIF loader
// makes a bitmap for each frame it meets, and one of no width or height fails with critical
// warnings. Walks the blocks up to the first such frame; what cannot be walked is left to the
// loader.
bool declaresEmptyGifArea(const Bytes& bytes) {
  if (!isGif(bytes) || bytes.size() < 13) return false;
  auto little16 = [&bytes](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  if (little16(6) == 0 || little16(8) == 0) return true;
  // A colour table of 2^(n+1) entries follows where the flags' high bit says so.
  auto colourTableBytes = [](std::uint8_t flags) {
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
  };
  std::size_t at = 13 + colourTableBytes(bytes[10]);
  // Moves `at` past a run of data sub-blocks; false when they run past the end.
  auto skipSubBlocks = [&bytes, &at] {
    while (at < bytes.size()) {
      const std::size_t length = bytes[at++];
      if (length == 0) return true;
      at += length;
    }
    return false;
  };
  constexpr std::uint8_t kExtension = 0x21, kImage = 0x2c;
  while (at < bytes.size()) {
    const std::uint8_t block = bytes[at++];
    if (block == kExtension) {
      if (++at > bytes.size() || !skipSubBlocks()) return false;
    } else if (block == kImage) {
      if (at + 9 > bytes.size()) return false;
      if (little16(at + 4) == 0 || little16(at + 6) == 0) return true;
      at += 9 + colourTableBytes(bytes[at + 8]) + 1;  // and the LZW code size
      if (!skipSubBlocks()) return false;
    } else {
      return false;  // the trailer, or bytes the loader will judge
    }
  }
  return false;
}

bool reachesItsEnd(const Bytes& bytes) {
  if (isPng(bytes)) {
    // Walk the chunks up to IEND.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
      const std::size_t length = bigEndian32(bytes, at);
      if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
      if (length > bytes.size() - at - 12) return false;
      at += 12 + length;
    }
    return false;
  }
  if (isJpeg(bytes)) {
    // Inside scan data a 0xff byte is always followed by 0x00 or a restart marker, so an EOI
    // marker after the first start of scan is the real end.
    static constexpr std::uint8_t kStartOfScan[] = {0xff, 0xda};
    static constexpr std::uint8_t kEndOfImage[] = {0xff, 0xd9};
    auto scan = std::search(bytes.begin(), bytes.end(), kStartOfScan, kStartOfScan + 2);
    return scan != bytes.end() &&
           std::search(scan, bytes.end(), kEndOfImage, kEndOfImage + 2) != bytes.end();
  }
  if (isIconFile(bytes)) return iconDirectoryFits(bytes);
  return true;
}

struct LoadProgress {
  int maxSide = kMaxImageSide;
  int width = 0;
  int height = 0;
  bool refused = false;
  std::vector<bool> rowsDone;
};

bool isScalable(GdkPixbufLoader* loader) {
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  return format != nullptr && gdk_pixbuf_format_is_scalable(format);
}

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* progress = static_cast<LoadProgress*>(data);
  if (!isAcceptableFileSize(width, height)) {
    progress->refused = true;
    // A zero size makes the loader give up before it allocates the bitmap.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  // A vector image is drawn at the size it is used at. A bitmap is decoded whole and scaled
  // afterwards: scaled by the loader, its rows would be reported only at the end, and a cut-off
  // file could no longer be told from a whole one.
  if (isScalable(loader)) {
    const auto [drawnWidth, drawnHeight] = fitting(width, height, progress->maxSide);
    if (drawnWidth != width || drawnHeight != height) {
      gdk_pixbuf_loader_set_size(loader, drawnWidth, drawnHeight);
      width = drawnWidth;
      height = drawnHeight;
    }
  }
  progress->width = width;
  progress->height = height;
  progress->rowsDone.assign(static_cast<std::size_t>(height), false);
}

void onAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto* progress = static_cast<LoadProgress*>(data);
  for (int row = std::max(y, 0); row < y + height && row < progress->height; ++row) {
    progress->rowsDone[static_cast<std::size_t>(row)] = true;
  }
}

// An Image of the pixbuf's pixels: straight RGBA, 8 bits, rows packed.
std::optional<Image> imageFromPixbuf(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return std::nullopt;
  }
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                     : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  if (rgba == nullptr) return std::nullopt;
  const int width = gdk_pixbuf_get_width(rgba);
  const int height = gdk_pixbuf_get_height(rgba);
  std::optional<Image> image;
  if (isAcceptableSize(width, height) && gdk_pixbuf_get_n_channels(rgba) == 4) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto pixels = std::make_shared<Bytes>(rowBytes * height);
    const guint8* source = gdk_pixbuf_read_pixels(rgba);
    const std::size_t stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba));
    for (int row = 0; row < height; ++row) {
      std::memcpy(pixels->data() + row * rowBytes, source + row * stride, rowBytes);
    }
    image.emplace();
    image->pixelWidth = width;
    image->pixelHeight = height;
    image->rgba = std::move(pixels);
    image->size = {static_cast<double>(width), static_cast<double>(height)};
  }
  g_object_unref(rgba);
  return image;
}

// A pixbuf that reads `image`'s pixels in place; `image` must outlive it.
GdkPixbuf* pixbufViewing(const Image& image) {
  return gdk_pixbuf_new_from_data(image.rgba->data(), GDK_COLORSPACE_RGB, TRUE, 8, image.pixelWidth,
                                  image.pixelHeight, image.pixelWidth * 4, nullptr, nullptr);
}

// A plain page with a folded corner, for when no icon file exists at all.
Image builtInDocumentIcon() {
  constexpr int kSize = 32;
  auto pixels = std::make_shared<Bytes>(kSize * kSize * 4, 0);
  constexpr int kLeft = 6, kRight = 25, kTop = 2, kBottom = 29, kFold = 7;
  for (int y = kTop; y <= kBottom; ++y) {
    for (int x = kLeft; x <= kRight; ++x) {
      const int intoCorner = (x - (kRight - kFold)) - (y - kTop);
      if (intoCorner > 0) continue;  // cut off by the fold
      const bool edge = x == kLeft || x == kRight || y == kTop || y == kBottom || intoCorner == 0 ||
                        (x == kRight - kFold && y <= kTop + kFold) ||
                        (y == kTop + kFold && x >= kRight - kFold);
      const std::uint8_t shade = edge ? 0x70 : 0xf4;
      std::uint8_t* pixel = pixels->data() + (y * kSize + x) * 4;
      pixel[0] = pixel[1] = pixel[2] = shade;
      pixel[3] = 0xff;
    }
  }
  Image image;
  image.pixelWidth = image.pixelHeight = kSize;
  image.rgba = std::move(pixels);
  image.size = {kSize, kSize};
  return image;
}

std::string withoutImageExtension(std::string name) {
  for (const char* extension : {".png", ".svg", ".xpm"}) {
    const std::size_t length = std::strlen(extension);
    if (name.size() > length && name.compare(name.size() - length, length, extension) == 0) {
      name.resize(name.size() - length);
      break;
    }
  }
  return name;
}

// The Icon of a desktop entry: an absolute path or a themed name; "" when there is none.
std::string desktopEntryIcon(const std::string& path) {
  GKeyFile* entry = g_key_file_new();
  std::string icon;
  if (g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* value = g_key_file_get_locale_string(entry, G_KEY_FILE_DESKTOP_GROUP,
                                                G_KEY_FILE_DESKTOP_KEY_ICON, nullptr, nullptr);
    if (value != nullptr) icon = value;
    g_free(value);
  }
  g_key_file_free(entry);
  return icon;
}

// The icon GIO gives the file, or its content type guessed from the name when it is missing.
// Asked of GIO's local file system: the default one may first wait for GVfs on the session bus.
GIcon* gioIconFor(const std::string& path) {
  GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE,
                                      nullptr, nullptr);
  g_object_unref(file);
  GIcon* icon = nullptr;
  if (info != nullptr) {
    icon = g_file_info_get_icon(info);
    if (icon != nullptr) g_object_ref(icon);
    g_object_unref(info);
  }
  if (icon == nullptr) {
    gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
    icon = g_content_type_get_icon(type);
    g_free(type);
  }
  return icon;
}

class LinuxImageService final : public ImageService {
 public:
  explicit LinuxImageService(std::string themeName)
      : theme_(IconTheme::defaultBaseDirs(), {"/usr/share/pixmaps"}, std::move(themeName)) {}

  std::optional<Image> imageWithData(const Bytes& bytes, int maxSide) const override {
    if (bytes.empty() || !reachesItsEnd(bytes) || declaresTooLargePng(bytes) ||
        declaresEmptyGifArea(bytes)) {
      return std::nullopt;
    }
    GdkPixbufLoader* loader = newLoaderFor(bytes);
    LoadProgress progress;
    progress.maxSide = maxSide;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &progress);
    g_signal_connect(loader, "area-updated", G_CALLBACK(onAreaUpdated), &progress);
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
    // Close even after a failed write: the loader must not be finalised open.
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    std::optional<Image> image;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (written && closed && !progress.refused && pixbuf != nullptr && isWhole(loader, progress)) {
      const int width = gdk_pixbuf_get_width(pixbuf);
      const int height = gdk_pixbuf_get_height(pixbuf);
      const auto [fitWidth, fitHeight] = fitting(width, height, maxSide);
      GdkPixbuf* fitted =
          fitWidth == width && fitHeight == height
              ? GDK_PIXBUF(g_object_ref(pixbuf))
              : gdk_pixbuf_scale_simple(pixbuf, fitWidth, fitHeight, GDK_INTERP_BILINEAR);
      if (fitted != nullptr) {
        image = imageFromPixbuf(fitted);
        g_object_unref(fitted);
      }
    }
    g_object_unref(loader);
    return image;
  }

  Image iconForFile(std::string_view path) const override {
    const std::string file(path);
    // Remembered until the file or the icon theme's folders change.
    const std::optional<FileStamp> stamp = fileStamp(file);
    const std::uint64_t themeChanges = theme_.changeCount();
    {
      std::lock_guard lock(mutex_);
      const FileIcon* known = fileIcons_.find(file);
      if (known != nullptr && known->stamp == stamp && known->themeChanges == themeChanges) {
        return known->image;
      }
    }
    Image image = lookUpIconForFile(file);
    std::lock_guard lock(mutex_);
    fileIcons_.insert(file, FileIcon{stamp, themeChanges, image},
                      file.size() + (image.rgba ? image.rgba->size() : 0));
    return image;
  }

  std::optional<Image> themeIcon(std::string_view name) const override {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const std::string key(name);
    // Remembered until the icon theme's folders change: menus ask on every request.
    const std::uint64_t themeChanges = theme_.changeCount();
    {
      std::lock_guard lock(mutex_);
      const ThemeIcon* known = themeIcons_.find(key);
      if (known != nullptr && known->themeChanges == themeChanges) return known->image;
    }
    std::optional<Image> image = themedImage(key);
    std::lock_guard lock(mutex_);
    themeIcons_.insert(key, ThemeIcon{themeChanges, image},
                       key.size() + (image && image->rgba ? image->rgba->size() : 0));
    return image;
  }

  std::optional<Image> drawScaled(const Image& source, int pixelWidth,
                                  int pixelHeight) const override {
    if (!isValid(source) || !isAcceptableSize(pixelWidth, pixelHeight)) return std::nullopt;
    GdkPixbuf* from = pixbufViewing(source);
    GdkPixbuf* to = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, pixelWidth, pixelHeight);
    std::optional<Image> result;
    if (from != nullptr && to != nullptr) {
      // gdk_pixbuf_scale replaces the destination pixels, alpha included: a copy, not a blend.
      gdk_pixbuf_scale(from, to, 0, 0, pixelWidth, pixelHeight, 0, 0,
                       static_cast<double>(pixelWidth) / source.pixelWidth,
                       static_cast<double>(pixelHeight) / source.pixelHeight, GDK_INTERP_BILINEAR);
      result = imageFromPixbuf(to);
    }
    if (from != nullptr) g_object_unref(from);
    if (to != nullptr) g_object_unref(to);
    return result;
  }

  Result<Bytes> encodePng(const Image& image) const override {
    if (!isValid(image)) return Status::Error("cannot encode an image without valid pixels");
    GdkPixbuf* pixbuf = pixbufViewing(image);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool saved =
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr) != FALSE;
    g_object_unref(pixbuf);
    if (!saved) {
      Status failure = Status::Error(std::string("cannot encode PNG: ") +
                                     (error != nullptr ? error->message : "unknown error"));
      if (error != nullptr) g_error_free(error);
      return failure;
    }
    Bytes bytes(reinterpret_cast<std::uint8_t*>(buffer),
                reinterpret_cast<std::uint8_t*>(buffer) + size);
    g_free(buffer);
    return bytes;
  }

 private:
  struct FileIcon {
    std::optional<FileStamp> stamp;  // of the file when its icon was looked up
    std::uint64_t themeChanges = 0;  // the theme's change count then
    Image image;
  };
  struct ThemeIcon {
    std::uint64_t themeChanges = 0;  // the theme's change count when it was looked up
    std::optional<Image> image;      // nullopt: the theme had no icon of that name
  };

  Image lookUpIconForFile(const std::string& file) const {
    if (file.size() > 8 && file.ends_with(".desktop")) {
      const std::string icon = desktopEntryIcon(file);
      if (std::optional<Image> image = icon.starts_with("/")
                                           ? imageFromFile(icon)
                                           : themedImage(withoutImageExtension(icon))) {
        return *image;
      }
    }
    GIcon* icon = gioIconFor(file);
    std::optional<Image> image = imageFromIcon(icon);
    if (icon != nullptr) g_object_unref(icon);
    if (image) return *image;
    for (const char* generic : {"text-x-generic", "application-x-generic", "unknown"}) {
      if (std::optional<Image> fallback = themedImage(generic)) return *fallback;
    }
    return builtInDocumentIcon();
  }

  // Every row arrived (GIF frames may cover less than the canvas: only their frame counts).
  static bool isWhole(GdkPixbufLoader* loader, const LoadProgress& progress) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* name = format != nullptr ? gdk_pixbuf_format_get_name(format) : nullptr;
    const bool animated = name != nullptr && std::string_view(name) == "gif";
    g_free(name);
    if (animated) return true;
    return std::all_of(progress.rowsDone.begin(), progress.rowsDone.end(),
                       [](bool done) { return done; });
  }

  std::optional<Image> imageFromFile(const std::string& path) const {
    const std::optional<Bytes> bytes = readWholeFile(path, kMaxIconFileBytes);
    if (!bytes) return std::nullopt;
    std::optional<Image> image = imageWithData(*bytes, kIconSize);
    if (image) image->file = path;
    return image;
  }

  std::optional<Image> themedImage(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const std::string path = theme_.lookup(name, kIconSize);
    std::optional<Image> image = path.empty() ? std::nullopt : imageFromFile(path);
    if (image) image->iconName = name;
    return image;
  }

  std::optional<Image> imageFromIcon(GIcon* icon) const {
    if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
      for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon));
           name != nullptr && *name != nullptr; ++name) {
        if (std::optional<Image> image = themedImage(*name)) return image;
      }
    } else if (icon != nullptr && G_IS_FILE_ICON(icon)) {
      gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
      std::optional<Image> image = path != nullptr ? imageFromFile(path) : std::nullopt;
      g_free(path);
      return image;
    }
    return std::nullopt;
  }

  IconTheme theme_;
  mutable std::mutex mutex_;
  mutable LruCache<std::string, FileIcon> fileIcons_{kMaxFileIconBytes};
  mutable LruCache<std::string, ThemeIcon> themeIcons_{kMaxFileIconBytes};
};

}  // namespace

std::unique_ptr<ImageService> makeLinuxImageService() {
  return makeLinuxImageService(IconTheme::userThemeName());
}

std::unique_ptr<ImageService> makeLinuxImageService(std::string iconThemeName) {
  return std::make_unique<LinuxImageService>(std::move(iconThemeName));
}

}  // namespace quoxel
