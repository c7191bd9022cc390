#include "bench/bench_support.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "model/folder_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"

namespace quoxel::bench {
namespace {

// Application icons every icon theme on a desktop has (Adwaita, hicolor's fallbacks).
constexpr const char* kThemeIcons[] = {"utilities-terminal",  "text-editor",
                                       "system-file-manager", "accessories-calculator",
                                       "web-browser",         "x-office-document"};

// The PNG bytes of `pixbuf`, which is released.
Bytes savedPng(GdkPixbuf* pixbuf) {
  // gdk-pixbuf allocates this buffer separately from the pixbuf, so after the copy into bytes each
  // needs its own release.
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) std::abort();
  Bytes bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// Has the signature on_exit expects: exit status, then the registered pointer. The error_code
// overload keeps a failed removal from throwing during exit.
void removeSession(int, void* folder) {
  std::error_code ignored;
  std::filesystem::remove_all(*static_cast<std::filesystem::path*>(folder), ignored);
}

}  // namespace

const std::filesystem::path& privateSession() {
  // The static initializer runs once, even if threads call at the same time. The path is never
  // deleted, so the returned reference and the pointer given to removeSession stay valid until the
  // process ends. Since setenv is not safe beside threads reading the environment, the first call
  // belongs before other threads start.
  static const std::filesystem::path* root = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "quoxel-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* folder = new std::filesystem::path(pattern);
    // The folders exist before the variables name them. "no-bus" is not among them: the bus
    // address below names a socket that is not there, so a connection fails instead of reaching
    // the user's own bus.
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) {
      std::filesystem::create_directories(*folder / sub);
    }
    ::setenv("HOME", (*folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (*folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (*folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (*folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (*folder / "runtime").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (*folder / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::on_exit(removeSession, folder);
    return folder;
  }();
  return *root;
}

std::filesystem::path newFolder(const std::string& name) {
  std::filesystem::path folder = privateSession() / name;
  std::filesystem::create_directories(folder);
  return folder;
}

Bytes distinctIcon(int index) {
  constexpr int kSide = 32;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide);
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  // Rows may be padded, so a row starts at y * stride, not at y * width * 4.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      guint8* pixel = pixels + y * stride + x * 4;
      // The casts keep the low 8 bits: index 7 at x = 1 gives 259 + 8 = 267, stored as 11.
      pixel[0] = static_cast<guint8>(index * 37 + x * 8);
      pixel[1] = static_cast<guint8>((index >> 3) * 53 + y * 8);
      pixel[2] = static_cast<guint8>(index);
      // The top row and the left column are transparent, the rest opaque.
      pixel[3] = static_cast<guint8>(x == 0 || y == 0 ? 0 : 255);
    }
  }
  // The index itself in one pixel: the gradient's colours repeat after 2,048 icons.
  for (int channel = 0; channel < 3; ++channel) {
    // Writes the opaque pixel at x = 1, y = 1, after the loop that would overwrite it. Indices 1
    // and 2049 share a gradient, but here they give 1, 0, 0 and 1, 8, 0.
    pixels[stride + 4 + channel] = static_cast<guint8>(index >> (8 * channel));
  }
  return savedPng(pixbuf);
}

Bytes noisyIcon(int side) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, side, side);
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  std::uint32_t noise = 12345;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side * 4; ++x) {
      // The fixed seed gives the same bytes on every run, and unsigned overflow wraps by
      // definition. Bits 16 to 23 are used because the low bits of such a generator repeat
      // quickly. The loop runs over bytes, so alpha is noise too.
      noise = noise * 1103515245 + 12345;
      pixels[y * stride + x] = static_cast<guint8>(noise >> 16);
    }
  }
  return savedPng(pixbuf);
}

std::vector<ActionModel> actionsWithIcons(int count) {
  std::vector<ActionModel> actions;
  actions.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ActionModel action(
        {.name = "Action " + std::to_string(i), .script = "true", .shell = "/bin/sh"});
    action.icon = distinctIcon(i);
    actions.push_back(std::move(action));
  }
  return actions;
}

std::vector<ActionModel> applicationActions(int count, const std::filesystem::path& folder) {
  std::vector<ActionModel> actions;
  for (int i = 0; i < count; ++i) {
    const std::filesystem::path entry = folder / ("tool-" + std::to_string(i) + ".desktop");
    // The temporary stream closes at the end of this statement, so the entry is complete on disk
    // before an action refers to it. The icon names repeat after six entries.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Tool " << i
                         << "\nExec=true %F\nIcon=" << kThemeIcons[i % std::size(kThemeIcons)]
                         << "\n";
    actions.emplace_back(entry.string());
  }
  return actions;
}

void store(Defaults& defaults, const std::string& key, const std::string& json) {
  // The text is stored as a data value, not as a string. A failed write aborts, so that no
  // benchmark runs on other settings than it asked for.
  if (!defaults.initWithSuiteName(kSharedSuiteName)
           ->setObject(key, PlistValue(bytesFromText(json)))
           .ok()) {
    std::abort();
  }
}

std::string folderList(const std::vector<std::string>& folders) {
  std::vector<FolderModel> records;
  for (const std::string& folder : folders) {
    records.emplace_back(Url::fileURLWithPath(folder + "/"), true);
  }
  return encodeFolderList(records);
}

}  // namespace quoxel::bench
