#ifndef QUOXEL_PLATFORM_LINUX_ICON_THEME_H_
#define QUOXEL_PLATFORM_LINUX_ICON_THEME_H_

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quoxel {

// Finds icon files by name in XDG icon themes, without GTK. Thread-safe. The themes' index
// files are read at the first lookup; the icon folders' listings are kept and read again when a
// folder changes (checked at most once a second), so that lookups cost no disk access.
class IconTheme {
 public:
  // `baseDirs`: the folders that hold themes, in order of precedence; `pixmapDirs`: folders of
  // unthemed icons, searched after every theme; `themeName`: the user's theme, searched first,
  // then its parents (index.theme "Inherits"), then "hicolor".
  IconTheme(std::vector<std::string> baseDirs, std::vector<std::string> pixmapDirs,
            std::string themeName);

  // The file of the icon `name` for about `size` pixels, from the first theme that has it: its
  // smallest PNG of at least `size` pixels, else an SVG, else its largest PNG. "" when no theme
  // and no pixmap folder has the icon.
  std::string lookup(std::string_view name, int size) const;

  // A count that grows whenever an icon folder of the themes or a pixmap folder changed (an icon
  // added, removed or renamed in it), checked at most once a second as lookups are: what was looked
  // up at an earlier count may be out of date.
  std::uint64_t changeCount() const;

  // $HOME/.icons, $XDG_DATA_HOME/icons (~/.local/share/icons) and each $XDG_DATA_DIRS/icons
  // (/usr/local/share:/usr/share).
  static std::vector<std::string> defaultBaseDirs();
  // The theme of the GNOME interface settings when their schema is installed, else "Adwaita".
  static std::string userThemeName();

 private:
  struct Folder {
    std::string path;
    int size = 0;                           // nominal pixels
    std::int64_t changed = -1;              // modification time in nanoseconds when listed
    std::unordered_set<std::string> files;  // the .png and .svg files in it
  };

  void loadThemes() const;
  void addTheme(const std::string& name, std::vector<std::string>& visited) const;
  // Loads the themes on first use, then rereads the folders that changed; mutex_ held.
  void refresh() const;
  void refreshChangedFolders() const;

  const std::vector<std::string> baseDirs_;
  const std::vector<std::string> pixmapDirs_;
  const std::string themeName_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable std::chrono::steady_clock::time_point lastRefresh_;
  // The existing icon folders of every theme in the chain, theme by theme.
  mutable std::vector<std::vector<Folder>> themes_;
  mutable std::vector<std::int64_t> pixmapsChanged_;  // of each pixmap folder, as themes_
  mutable std::uint64_t changes_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_ICON_THEME_H_
