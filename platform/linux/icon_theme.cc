/*
 * Resolves icon names to file paths from in-memory listings of theme folders, then from pixmap
 * folders on disk. Both lookup and changeCount take mutex_ and call refresh, which first loads the
 * theme chain and later relists folders whose modification time differs. The order of themes_ is
 * the search order, so loading decides precedence. The private methods change mutable state
 * without locking, and since the mutex is not recursive, they must not call the two public methods
 * that lock it.
 */
#include "platform/linux/icon_theme.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/linux/process_environment.h"

namespace quoxel {
namespace {

// Themes that inherit in circles or very deep are cut off here.
constexpr std::size_t kMaxThemes = 16;

bool isFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder's modification time in nanoseconds, or -1 when it is not a folder.
std::int64_t folderChangeTime(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
  return std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

std::unordered_set<std::string> iconFilesIn(const std::string& path) {
  std::unordered_set<std::string> files;
  std::error_code error;
  // The error_code overloads end the loop when the folder cannot be opened or read, instead of
  // throwing; the names gathered so far are kept.
  for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.ends_with(".png") || name.ends_with(".svg")) files.insert(name);
  }
  return files;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::vector<std::string> splitPaths(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    // Clamping a missing colon to the list's size makes the last part end there and the next start
    // lie past it, which ends the loop. For "a::b" the parts are "a" and "b": at start 2 the colon
    // is also at 2, so the empty part is dropped.
    const std::size_t colon = std::min(list.find(':', start), list.size());
    if (colon > start) parts.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return parts;
}

// A theme or icon name is one path segment.
bool isPlainName(std::string_view name) {
  // The explicit length 2 keeps the NUL byte in the searched set; as a plain C string the set
  // would end after the slash. Names are joined into paths, so a separator could lead out of the
  // theme folder.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

IconTheme::IconTheme(std::vector<std::string> baseDirs, std::vector<std::string> pixmapDirs,
                     std::string themeName)
    : baseDirs_(std::move(baseDirs)),
      pixmapDirs_(std::move(pixmapDirs)),
      themeName_(std::move(themeName)) {}

// Per-user folders come before the system ones, so a user's copy of a theme supplies the
// index.theme that addTheme reads.
std::vector<std::string> IconTheme::defaultBaseDirs() {
  const std::string home = homeFolder();
  const std::string dataHome = userDataFolder();
  std::string dataDirs = environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::vector<std::string> dirs;
  if (!home.empty()) dirs.push_back(home + "/.icons");
  if (!dataHome.empty()) dirs.push_back(dataHome + "/icons");
  for (const std::string& dir : splitPaths(dataDirs)) dirs.push_back(dir + "/icons");
  return dirs;
}

std::string IconTheme::userThemeName() {
  std::string theme = "Adwaita";
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // Without the schema installed, g_settings_new would abort the process.
  GSettingsSchema* schema = source == nullptr ? nullptr
                                              : g_settings_schema_source_lookup(
                                                    source, "org.gnome.desktop.interface", TRUE);
  if (schema != nullptr && g_settings_schema_has_key(schema, "icon-theme")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* name = g_settings_get_string(settings, "icon-theme");
    // The setting becomes part of a path, so a name that is not one plain segment leaves the
    // fallback theme in place.
    if (name != nullptr && isPlainName(name)) theme = name;
    g_free(name);
    g_object_unref(settings);
  }
  if (schema != nullptr) g_settings_schema_unref(schema);
  return theme;
}

// Walks the inheritance tree depth first, appending a theme's folders to themes_ before going to
// its parents. `visited` is shared by the whole walk, so a theme reached twice keeps its earliest
// place. Names without an index.theme are recorded too and count towards kMaxThemes.
void IconTheme::addTheme(const std::string& name, std::vector<std::string>& visited) const {
  if (!isPlainName(name) || visited.size() >= kMaxThemes ||
      std::find(visited.begin(), visited.end(), name) != visited.end()) {
    return;
  }
  visited.push_back(name);
  GKeyFile* index = g_key_file_new();
  g_key_file_set_list_separator(index, ',');
  bool found = false;
  // Only the first index.theme found describes the theme, but its directories are then collected
  // from every base folder, so icons in other base folders are added under the same description.
  for (const std::string& base : baseDirs_) {
    if (g_key_file_load_from_file(index, (base + "/" + name + "/index.theme").c_str(),
                                  G_KEY_FILE_NONE, nullptr)) {
      found = true;
      break;
    }
  }
  std::vector<std::string> parents;
  if (found) {
    std::vector<Folder> folders;
    gchar** directories =
        g_key_file_get_string_list(index, "Icon Theme", "Directories", nullptr, nullptr);
    for (gchar** directory = directories; directory != nullptr && *directory != nullptr;
         ++directory) {
      // Folders for high-density screens hold the same icons at a multiple of their size.
      const int scale = g_key_file_get_integer(index, *directory, "Scale", nullptr);
      // A missing Scale reads as 0 and therefore counts as unscaled.
      if (scale > 1) continue;
      const int size = g_key_file_get_integer(index, *directory, "Size", nullptr);
      for (const std::string& base : baseDirs_) {
        Folder folder;
        folder.path = base + "/" + name + "/" + *directory;
        folder.size = size;
        // The time is taken before the listing, so that a change made while listing can still show
        // up as a different time at the next check.
        folder.changed = folderChangeTime(folder.path);
        if (folder.changed < 0) continue;
        folder.files = iconFilesIn(folder.path);
        folders.push_back(std::move(folder));
      }
    }
    g_strfreev(directories);
    themes_.push_back(std::move(folders));
    gchar** inherits =
        g_key_file_get_string_list(index, "Icon Theme", "Inherits", nullptr, nullptr);
    for (gchar** parent = inherits; parent != nullptr && *parent != nullptr; ++parent) {
      parents.emplace_back(*parent);
    }
    g_strfreev(inherits);
  }
  g_key_file_free(index);
  // The names were copied out, so the key file is already freed before the recursion. A "hicolor"
  // parent is left to loadThemes, which asks for it after the whole chain; added here, it could
  // come before other parents.
  for (const std::string& parent : parents) {
    if (parent != "hicolor") addTheme(parent, visited);
  }
}

void IconTheme::loadThemes() const {
  std::vector<std::string> visited;
  if (themeName_ != "hicolor") addTheme(themeName_, visited);
  addTheme("hicolor", visited);
  // One entry is stored per pixmap folder, -1 for a missing one, so that indexes match pixmapDirs_
  // and a folder that appears later counts as a change.
  for (const std::string& dir : pixmapDirs_) pixmapsChanged_.push_back(folderChangeTime(dir));
}

void IconTheme::refresh() const {
  if (!loaded_) {
    loadThemes();
    loaded_ = true;
    lastRefresh_ = std::chrono::steady_clock::now();
    return;
  }
  refreshChangedFolders();
}

void IconTheme::refreshChangedFolders() const {
  const auto now = std::chrono::steady_clock::now();
  // The steady clock keeps this one-second limit independent of changes to the system time. Within
  // the second, callers get the listings as they were.
  if (now - lastRefresh_ < std::chrono::seconds(1)) return;
  lastRefresh_ = now;
  for (std::vector<Folder>& folders : themes_) {
    for (Folder& folder : folders) {
      const std::int64_t changed = folderChangeTime(folder.path);
      if (changed == folder.changed) continue;
      folder.changed = changed;
      // A vanished folder keeps its entry with time -1 and no files, so it stops matching lookups
      // but is listed again if it returns.
      folder.files = changed < 0 ? std::unordered_set<std::string>() : iconFilesIn(folder.path);
      ++changes_;
    }
  }
  // Pixmap folders are only timed, not listed, because lookup tests their files on disk; the times
  // serve changeCount.
  for (std::size_t at = 0; at < pixmapDirs_.size(); ++at) {
    const std::int64_t changed = folderChangeTime(pixmapDirs_[at]);
    if (changed == pixmapsChanged_[at]) continue;
    pixmapsChanged_[at] = changed;
    ++changes_;
  }
}

// Refreshes by itself, so a caller can notice changes without doing a lookup. The first call loads
// the themes without raising the count, and one refresh may raise it by more than one.
std::uint64_t IconTheme::changeCount() const {
  std::lock_guard lock(mutex_);
  refresh();
  return changes_;
}

std::string IconTheme::lookup(std::string_view name, int size) const {
  if (!isPlainName(name)) return "";
  std::lock_guard lock(mutex_);
  refresh();
  const std::string fileName(name);
  const std::string png = fileName + ".png";
  const std::string svgName = fileName + ".svg";
  // An earlier theme wins even with a poor size match. For size 48 and PNGs of 32, 64 and 128, the
  // 64 one is returned; with only the 32 one and an SVG, the SVG is.
  for (const std::vector<Folder>& folders : themes_) {
    const Folder* bigPng = nullptr;    // the smallest of at least `size`
    const Folder* smallPng = nullptr;  // the largest below `size`
    const Folder* svg = nullptr;
    for (const Folder& folder : folders) {
      if (folder.files.contains(png)) {
        if (folder.size >= size) {
          // The strict comparison keeps the first folder among equal sizes, which for one
          // directory is the one in the earlier base folder.
          if (bigPng == nullptr || folder.size < bigPng->size) bigPng = &folder;
        } else if (smallPng == nullptr || folder.size > smallPng->size) {
          smallPng = &folder;
        }
      }
      if (svg == nullptr && folder.files.contains(svgName)) svg = &folder;
    }
    if (bigPng != nullptr) return bigPng->path + "/" + fileName + ".png";
    if (svg != nullptr) return svg->path + "/" + fileName + ".svg";
    if (smallPng != nullptr) return smallPng->path + "/" + fileName + ".png";
  }
  // Folder order comes before file type here: an SVG in the first folder beats a PNG in the
  // second.
  for (const std::string& dir : pixmapDirs_) {
    for (const char* extension : {".png", ".svg"}) {
      std::string path = dir + "/" + fileName + extension;
      if (isFile(path)) return path;
    }
  }
  return "";
}

}  // namespace quoxel
