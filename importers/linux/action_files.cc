/*
 * Finds other file managers' action files and turns them into importable actions. The search
 * yields just paths with formats, in an order that puts the user's folders before the system's;
 * the reading step opens each file anew, so one that has vanished since is reported, not skipped.
 * Settings kept beside the action files are loaded once per import and handed to the reader of
 * each format. FileManager-Actions menus are set aside while the files are read and applied after
 * the last, since a menu can list actions from any of them.
 */
#include "importers/linux/action_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "importers/key_file.h"
#include "model/action_icon.h"
#include "platform/linux/bounded_read.h"
#include "platform/linux/gsettings_list.h"
#include "platform/linux/linux_program_checks.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// Far beyond any real action file (Thunar's with its translations is some 20 KiB).
constexpr std::size_t kMaxActionFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxIconFileBytes = 4 * 1024 * 1024;

// Only an absolute path is accepted; an unset, empty or relative value gives the fallback.
std::string environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : fallback;
}

std::string home() { return environment("HOME", "/"); }
std::string dataHome() { return environment("XDG_DATA_HOME", home() + "/.local/share"); }
std::string configHome() { return environment("XDG_CONFIG_HOME", home() + "/.config"); }

// The fallback applies when the variable is unset or empty. Empty and relative entries are left
// out, so "/a::b:/c" gives "/a" and "/c", and a value with nothing but relative entries gives no
// folders at all.
std::vector<std::string> searchPath(const char* name, const std::string& fallback) {
  std::vector<std::string> folders;
  const char* value = std::getenv(name);
  std::string list = value && *value ? value : fallback;
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

std::optional<std::string> readText(const std::string& path) {
  std::optional<Bytes> bytes = quoxel::readWholeFile(path, kMaxActionFileBytes);
  if (!bytes) return std::nullopt;
  return std::string(textView(*bytes));
}

// A .desktop file of FileManager-Actions says Type=Action or Type=Menu, or has profiles.
ActionFileFormat desktopFormat(const std::string& path) {
  std::optional<std::string> text = readText(path);
  // This is a plain text search, not a parse. The leading "\n" ties "Type=" to the start of a
  // line, so a key that merely ends in "Type" does not match. A file that cannot be read counts as
  // KDE here, and the later read reports it.
  if (text && (text->find("[X-Action-Profile ") != std::string::npos ||
               text->find("\nType=Action") != std::string::npos ||
               text->find("\nType=Menu") != std::string::npos)) {
    return ActionFileFormat::fma;
  }
  return ActionFileFormat::kde;
}

void addFile(const std::string& path, ActionFileFormat format, std::vector<ActionFile>& sources) {
  std::error_code error;
  // The error_code form does not throw, so a missing file is quietly left out.
  if (fs::is_regular_file(path, error)) sources.push_back({path, format});
}

// A .desktop application whose command is `program` and one file code, else the program.
std::optional<std::string> findApplication(const std::string& program) {
  // A program given with a path skips the search through .desktop files and goes straight to
  // findProgram.
  if (program.find('/') == std::string::npos) {
    std::vector<std::string> folders = {dataHome()};
    for (const std::string& folder : searchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
      folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
      std::error_code error;
      std::vector<std::string> names;
      // When the folder cannot be opened, the iterator equals the end iterator and the loop does
      // not run.
      for (const fs::directory_entry& entry :
           fs::directory_iterator(folder + "/applications", error)) {
        if (entry.path().extension() == ".desktop") names.push_back(entry.path().string());
      }
      // Directory order is unspecified; sorting makes the same file win each time when several
      // match.
      std::sort(names.begin(), names.end());
      for (const std::string& path : names) {
        std::optional<std::string> text = readText(path);
        if (!text) continue;
        Result<KeyFile> entry = KeyFile::parse(*text);
        if (!entry.ok()) continue;
        std::optional<std::string> exec = entry.value().string("Desktop Entry", "Exec");
        for (const char* code : {" %F", " %U", " %f", " %u"}) {
          // The whole line has to match: for "foo", "foo %F" does, but "foo" alone or "foo --new
          // %F" does not. Folders are tried with the user's first, so the user's entry wins over a
          // system one.
          if (exec && *exec == program + code) return path;
        }
      }
    }
  }
  Result<std::string> found = findProgram(program, "the program " + program);
  if (!found.ok()) return std::nullopt;
  return found.value();
}

// A settings file that is missing or unreadable leaves its list empty, so nothing counts as hidden
// and no accelerators are set from it.
ImportContext importContext() {
  ImportContext context;
  context.findApplication = findApplication;
  context.nemoDisabled = gsettingsStringList("org.nemo.plugins", "disabled-actions");
  if (std::optional<std::string> accels = readText(configHome() + "/Thunar/accels.scm")) {
    context.thunarAccels = thunarAccelerators(*accels);
  }
  if (std::optional<std::string> shown = readText(configHome() + "/kservicemenurc")) {
    context.kdeHidden = kdeHiddenActions(*shown);
  }
  return context;
}

std::vector<FoundAction> readSource(const ActionFile& source, const ImportContext& context) {
  std::optional<std::string> text = readText(source.path);
  // The failure becomes an entry of its own, so the file shows up in the report while the others
  // are still read.
  if (!text) {
    FoundAction unreadable;
    unreadable.source.file = source.path;
    unreadable.name = source.path;
    unreadable.whyNot = "cannot read it (missing, not a regular file or larger than 4 MiB)";
    return {unreadable};
  }
  switch (source.format) {
    case ActionFileFormat::nemo:
      return readNemoAction(source.path, *text, context);
    case ActionFileFormat::thunar:
      return readThunarActions(source.path, *text, context);
    case ActionFileFormat::kde:
      return readKdeServiceMenu(source.path, *text, context);
    case ActionFileFormat::fma:
      return readFmaAction(source.path, *text, context);
  }
  return {};
}

// Reads the icon file a found action names into its record; a file that is no image is
// reported and the record keeps no icon.
void takeIconFile(const ImageService& images, FoundAction& found) {
  // Without an action there is no record to hold the icon.
  if (!found.iconFile || !found.action) return;
  std::optional<Bytes> bytes = quoxel::readWholeFile(*found.iconFile, kMaxIconFileBytes);
  // A failed read is turned into the same Result as a failed conversion, so both are reported in
  // one place below.
  Result<Bytes> icon =
      bytes ? actionIconFromImage(*bytes, images) : Result<Bytes>(Status::Error("cannot read it"));
  if (icon.ok()) {
    found.action->icon = std::move(icon).value();
  } else {
    found.dropped.push_back("the icon " + *found.iconFile + " (" + icon.status().message() + ")");
  }
}

}  // namespace

std::optional<ActionFileFormat> actionFileFormat(const std::string& path) {
  if (path.ends_with(".nemo_action")) return ActionFileFormat::nemo;
  if (path.ends_with(".xml")) return ActionFileFormat::thunar;
  if (path.ends_with(".desktop")) return desktopFormat(path);
  return std::nullopt;
}

// Appends to `sources` without clearing it, so calls can be chained; names are sorted within this
// call only, which keeps the folders in the order they were added.
void addActionFolder(const std::string& folder, std::vector<ActionFile>& sources, bool below) {
  std::error_code error;
  std::vector<std::string> names;
  fs::recursive_directory_iterator entries(folder, error);
  for (auto entry = entries; !error && entry != fs::recursive_directory_iterator();
       entry.increment(error)) {
    // Entries directly in `folder` have depth 0. Without `below` none of its folders is entered;
    // with it, folders at depth 8 are listed but not entered, which bounds the walk.
    if (!below || entry.depth() >= 8) entry.disable_recursion_pending();
    // An error from this check does not end the walk, because increment overwrites it before the
    // loop condition looks at it again.
    if (entry->is_regular_file(error)) names.push_back(entry->path().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& path : names) {
    if (std::optional<ActionFileFormat> format = actionFileFormat(path))
      sources.push_back({path, *format});
  }
}

std::vector<ActionFile> standardActionFiles(bool system) {
  std::vector<ActionFile> sources;
  // The user's folder has to stay first, as the removal of duplicate names below keeps the
  // earliest.
  std::vector<std::string> dataFolders = {dataHome()};
  std::vector<std::string> thunarFiles = {configHome() + "/Thunar/uca.xml"};
  if (system) {
    for (const std::string& folder : searchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
      dataFolders.push_back(folder);
    }
    for (const std::string& folder : searchPath("XDG_CONFIG_DIRS", "/etc/xdg")) {
      thunarFiles.push_back(folder + "/Thunar/uca.xml");
    }
  }
  for (const std::string& folder : dataFolders) {
    addActionFolder(folder + "/nemo/actions", sources);
    addActionFolder(folder + "/kio/servicemenus", sources);
    addActionFolder(folder + "/kservices5/ServiceMenus", sources, true);
    addActionFolder(folder + "/file-manager/actions", sources);
  }
  for (const std::string& file : thunarFiles) addFile(file, ActionFileFormat::thunar, sources);
  // KDE reads a service menu of one name once: the first found, the user's before the system's.
  std::vector<std::string> kdeNames;
  // With x.desktop in both the user's and the system's kio/servicemenus, the second is removed.
  // Names are compared without their folder, so this also holds between kio/servicemenus and
  // kservices5. Other formats are kept even when names repeat.
  std::erase_if(sources, [&](const ActionFile& source) {
    if (source.format != ActionFileFormat::kde) return false;
    const std::string name = fs::path(source.path).filename();
    if (std::find(kdeNames.begin(), kdeNames.end(), name) != kdeNames.end()) return true;
    kdeNames.push_back(name);
    return false;
  });
  return sources;
}

std::vector<FoundAction> readActionFiles(const std::vector<ActionFile>& files,
                                         const ImageService& images) {
  const ImportContext context = importContext();
  std::vector<FoundAction> found;
  std::vector<FmaMenu> menus;
  for (const ActionFile& file : files) {
    if (file.format == ActionFileFormat::fma) {
      std::optional<std::string> text = readText(file.path);
      // A menu yields no action itself, so it is set aside and the file is done. A file that is no
      // menu, or cannot be read, goes on to readSource, which gives its actions or the reason.
      if (std::optional<FmaMenu> menu = text ? readFmaMenu(file.path, *text) : std::nullopt) {
        menus.push_back(std::move(*menu));
        continue;
      }
    }
    for (FoundAction& action : readSource(file, context)) {
      // The icon has to be read in before the action is moved into the list.
      takeIconFile(images, action);
      found.push_back(std::move(action));
    }
  }
  // Runs after every file is read, because a menu may come before the actions it lists.
  placeInFmaMenus(menus, found);
  return found;
}

}  // namespace quoxel
