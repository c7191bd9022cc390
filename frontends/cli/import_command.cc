// `quoxel import`: the actions of other file managers' own formats, read from their standard
// places or the files and folders named, turned into records and stored.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "frontends/cli/commands.h"
#include "importers/found_action.h"
#include "importers/key_file.h"
#include "kit/quoxel_kit.h"
#include "model/action_icon.h"
#include "platform/linux/bounded_read.h"
#include "platform/linux/gsettings_list.h"
#include "platform/linux/linux_program_checks.h"

namespace quoxel::cli {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Far beyond any real action file (Thunar's with its translations is some 20 KiB).
constexpr std::size_t kMaxActionFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxIconFileBytes = 4 * 1024 * 1024;

enum class Format { nemo, thunar, kde, fma };

struct Source {
  std::string path;
  Format format;
};

std::string environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : fallback;
}

std::string home() { return environment("HOME", "/"); }
std::string dataHome() { return environment("XDG_DATA_HOME", home() + "/.local/share"); }
std::string configHome() { return environment("XDG_CONFIG_HOME", home() + "/.config"); }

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
Format desktopFormat(const std::string& path) {
  std::optional<std::string> text = readText(path);
  if (text && (text->find("[X-Action-Profile ") != std::string::npos ||
               text->find("\nType=Action") != std::string::npos ||
               text->find("\nType=Menu") != std::string::npos)) {
    return Format::fma;
  }
  return Format::kde;
}

// The format of the file at `path` by its name, or nullopt for a file of no known format.
std::optional<Format> formatOf(const std::string& path) {
  if (path.ends_with(".nemo_action")) return Format::nemo;
  if (path.ends_with(".xml")) return Format::thunar;
  if (path.ends_with(".desktop")) return desktopFormat(path);
  return std::nullopt;
}

// The action files in `folder`, in name order; with `below` also those in its folders (KDE's
// kservices5 tree), as deep as no real tree goes.
void addFolder(const std::string& folder, std::vector<Source>& sources, bool below = false) {
  std::error_code error;
  std::vector<std::string> names;
  fs::recursive_directory_iterator entries(folder, error);
  for (auto entry = entries; !error && entry != fs::recursive_directory_iterator();
       entry.increment(error)) {
    if (!below || entry.depth() >= 8) entry.disable_recursion_pending();
    if (entry->is_regular_file(error)) names.push_back(entry->path().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& path : names) {
    if (std::optional<Format> format = formatOf(path)) sources.push_back({path, *format});
  }
}

void addFile(const std::string& path, Format format, std::vector<Source>& sources) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) sources.push_back({path, format});
}

// The standard places of each format: the user's own, and with `system` the system's.
std::vector<Source> standardSources(bool system) {
  std::vector<Source> sources;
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
    addFolder(folder + "/nemo/actions", sources);
    addFolder(folder + "/kio/servicemenus", sources);
    addFolder(folder + "/kservices5/ServiceMenus", sources, true);
    addFolder(folder + "/file-manager/actions", sources);
  }
  for (const std::string& file : thunarFiles) addFile(file, Format::thunar, sources);
  // KDE reads a service menu of one name once: the first found, the user's before the system's.
  std::vector<std::string> kdeNames;
  std::erase_if(sources, [&](const Source& source) {
    if (source.format != Format::kde) return false;
    const std::string name = fs::path(source.path).filename();
    if (std::find(kdeNames.begin(), kdeNames.end(), name) != kdeNames.end()) return true;
    kdeNames.push_back(name);
    return false;
  });
  return sources;
}

// A .desktop application whose command is `program` and one file code, else the program.
std::optional<std::string> findApplication(const std::string& program) {
  if (program.find('/') == std::string::npos) {
    std::vector<std::string> folders = {dataHome()};
    for (const std::string& folder : searchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
      folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
      std::error_code error;
      std::vector<std::string> names;
      for (const fs::directory_entry& entry :
           fs::directory_iterator(folder + "/applications", error)) {
        if (entry.path().extension() == ".desktop") names.push_back(entry.path().string());
      }
      std::sort(names.begin(), names.end());
      for (const std::string& path : names) {
        std::optional<std::string> text = readText(path);
        if (!text) continue;
        Result<KeyFile> entry = KeyFile::parse(*text);
        if (!entry.ok()) continue;
        std::optional<std::string> exec = entry.value().string("Desktop Entry", "Exec");
        for (const char* code : {" %F", " %U", " %f", " %u"}) {
          if (exec && *exec == program + code) return path;
        }
      }
    }
  }
  Result<std::string> found = findProgram(program, "the program " + program);
  if (!found.ok()) return std::nullopt;
  return found.value();
}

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

std::vector<FoundAction> readSource(const Source& source, const ImportContext& context) {
  std::optional<std::string> text = readText(source.path);
  if (!text) {
    FoundAction unreadable;
    unreadable.source.file = source.path;
    unreadable.name = source.path;
    unreadable.whyNot = "cannot read it (missing, not a regular file or larger than 4 MiB)";
    return {unreadable};
  }
  switch (source.format) {
    case Format::nemo:
      return readNemoAction(source.path, *text, context);
    case Format::thunar:
      return readThunarActions(source.path, *text, context);
    case Format::kde:
      return readKdeServiceMenu(source.path, *text, context);
    case Format::fma:
      return readFmaAction(source.path, *text, context);
  }
  return {};
}

// Reads the icon file a found action names into its record; a file that is no image is
// reported and the record keeps no icon.
void takeIconFile(CliContext& context, FoundAction& found) {
  if (!found.iconFile || !found.action) return;
  std::optional<Bytes> bytes = quoxel::readWholeFile(*found.iconFile, kMaxIconFileBytes);
  Result<Bytes> icon = bytes ? actionIconFromImage(*bytes, context.platform().images)
                             : Result<Bytes>(Status::Error("cannot read it"));
  if (icon.ok()) {
    found.action->icon = std::move(icon).value();
  } else {
    found.dropped.push_back("the icon " + *found.iconFile + " (" + icon.status().message() + ")");
  }
}

std::string describe(const ActionModel& action) {
  if (action.actionType() == ActionType::application) {
    return "application " + action.applicationPath.value_or("");
  }
  std::string kind = "script (" + action.arguments.value_or("joined");
  if (action.runIn) kind += ", " + *action.runIn;
  return kind + ")";
}

const char* changeName(ImportChange change) {
  switch (change) {
    case ImportChange::added:
      return "added";
    case ImportChange::updated:
      return "updated";
    case ImportChange::unchanged:
      return "unchanged";
  }
  return "";
}

void printFound(const FoundAction& found, const std::optional<ImportChange>& change) {
  std::cout << found.source.file;
  if (!found.source.id.empty() && found.source.id != fs::path(found.source.file).filename()) {
    std::cout << " [" << found.source.id << "]";
  }
  std::cout << "\n  " << found.name << ": ";
  if (!found.action) {
    std::cout << "not imported: " << found.whyNot << "\n";
    return;
  }
  std::cout << describe(*found.action);
  if (!found.action->isEnabled) std::cout << ", disabled";
  if (change) std::cout << " - " << changeName(*change);
  std::cout << "\n";
  if (found.action->actionType() == ActionType::script) {
    std::string script = found.action->script;
    for (std::size_t at = 0;
         (at = script.find('\n', at)) != std::string::npos && at + 1 < script.size();) {
      script.insert(at + 1, "    | ");
      at += 7;
    }
    if (!script.empty() && script.back() == '\n') script.pop_back();
    std::cout << "    | " << script << "\n";
  }
  for (const std::string& dropped : found.dropped)
    std::cout << "  no counterpart: " << dropped << "\n";
}

Json foundJSON(const FoundAction& found, const std::optional<ImportChange>& change) {
  Json json;
  json["format"] = found.source.format;
  json["file"] = found.source.file;
  json["id"] = found.source.id;
  json["name"] = found.name;
  json["action"] = found.action ? found.action->toJSON() : Json(nullptr);
  json["whyNot"] = found.action ? Json(nullptr) : Json(found.whyNot);
  json["dropped"] = found.dropped;
  if (change) json["change"] = changeName(*change);
  return json;
}

}  // namespace

int importCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  std::vector<Source> sources;
  for (const std::string& operand : args.positional) {
    const std::string path = absolutePath(operand);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      addFolder(path, sources);
    } else if (std::optional<Format> format = formatOf(path)) {
      sources.push_back({path, *format});
    } else {
      return fail(operand + " is no Nemo, Thunar, KDE or FileManager-Actions action file",
                  kExitUsage);
    }
  }
  if (args.positional.empty() || args.has("system")) {
    std::vector<Source> standard = standardSources(args.has("system"));
    sources.insert(sources.end(), standard.begin(), standard.end());
  }
  const ImportContext importContext = quoxel::cli::importContext();
  std::vector<FoundAction> found;
  std::vector<FmaMenu> menus;
  for (const Source& source : sources) {
    if (source.format == Format::fma) {
      std::optional<std::string> text = readText(source.path);
      if (std::optional<FmaMenu> menu = text ? readFmaMenu(source.path, *text) : std::nullopt) {
        menus.push_back(std::move(*menu));
        continue;
      }
    }
    for (FoundAction& action : readSource(source, importContext)) {
      takeIconFile(context, action);
      found.push_back(std::move(action));
    }
  }
  placeInFmaMenus(menus, found);
  std::vector<std::optional<ImportChange>> changes(found.size());
  int outcome = kExitSuccess;
  if (!args.has("dry-run")) {
    bool anyScript = false;
    outcome = editStoredActions(context, [&](std::vector<ActionModel>& actions) {
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i].action) continue;
        changes[i] = mergeImported(actions, *found[i].action);
        anyScript |= found[i].action->actionType() == ActionType::script;
      }
      return kExitSuccess;
    });
    // Nothing is stored when the edit fails: the report then shows no change.
    if (outcome != kExitSuccess) changes.assign(found.size(), std::nullopt);
    if (outcome == kExitSuccess && anyScript) {
      if (std::optional<std::string> installed =
              QuoxelKit::installRunnerIfMissing(context.platform())) {
        std::cerr << "quoxel: " << *installed << std::endl;
      }
    }
  }
  if (args.has("json")) {
    Json list = Json::array();
    for (std::size_t i = 0; i < found.size(); ++i) list.push_back(foundJSON(found[i], changes[i]));
    std::cout << list.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  } else {
    for (std::size_t i = 0; i < found.size(); ++i) printFound(found[i], changes[i]);
    if (found.empty())
      std::cout << "no actions of Nemo, Thunar, KDE or FileManager-Actions found\n";
  }
  return outcome;
}

}  // namespace quoxel::cli
