/*
 * Reports which known file managers are present, whether each has our module installed and whether
 * it is switched on, and tells the user where to change that. defaultFileManagerHosts turns the
 * built-in table into host records, reading the extension path variables at that moment, and the
 * management object keeps the list unchanged. The object stores no answers: each query goes
 * through the hosts again. A host counts as enabled when the module file is there and neither its
 * GSettings list nor its KDE configuration file switches it off; a switch that cannot be read
 * counts as not set.
 */
#include "platform/linux/linux_extension_management.h"

#include "platform/linux/plist_file_defaults.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/linux/process_environment.h"

namespace quoxel {
namespace {

// A file manager as frontends/file-managers.ini describes it, with its folders on this system.
struct FileManagerDescriptor {
  const char* id;
  const char* title;
  const char* program;
  const char* extensionDir;
  // Names more folders, ":"-separated; each with extensionPathSubdir below it.
  const char* extensionPathVariable;
  // "" when the folders named by the variable are used as they are.
  const char* extensionPathSubdir;
  const char* disabledListSchema;
  const char* showConfigFile;
  const char* quitCommand;  // words separated by spaces
  const char* settingsHint;
};

constexpr FileManagerDescriptor kFileManagers[] = {
#include "platform/linux/file_managers.inc"
};

bool isOnPath(const std::string& program) { return !findProgram(program).empty(); }

// The module itself or a symbolic link that resolves to a regular file.
bool isInstalled(const FileManagerHost& host) {
  // One folder holding the module is enough. A dangling link or a folder of that name does not
  // count.
  return std::any_of(host.extensionDirs.begin(), host.extensionDirs.end(),
                     [&](const std::string& dir) {
                       struct stat info;
                       const std::string path = dir + "/" + host.moduleFileName;
                       return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
                     });
}

bool disablesUs(std::string_view entry, const FileManagerHost& host) {
  // The search minds case: "QuoxelMenu" is caught by it, while "libquoxel-nemo.so" matches only by
  // equality, and so only for the host with that module name.
  return entry == host.moduleFileName || entry.find("Quoxel") != std::string_view::npos;
}

// Empty parts are dropped, so ":/a::/b:" gives "/a" and "/b".
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    if (at != 0) parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// "Nautilus, Nemo, Caja, Thunar or Dolphin".
std::string titles() {
  std::string text;
  const std::size_t count = std::size(kFileManagers);
  for (std::size_t at = 0; at < count; ++at) {
    // Three titles read "A, B or C": the second gets a comma, and the last, where at + 1 equals
    // the count, gets " or ".
    if (at > 0) text += at + 1 == count ? " or " : ", ";
    text += kFileManagers[at].title;
  }
  return text;
}

class LinuxExtensionManagement final : public ExtensionManagement {
 public:
  LinuxExtensionManagement(std::vector<FileManagerHost> hosts, std::string schemaDir,
                           std::string keyFile)
      : hosts_(std::move(hosts)), schemaDir_(std::move(schemaDir)), keyFile_(std::move(keyFile)) {}

  // A host whose program is not on PATH is left out of the list altogether, not listed as
  // uninstalled.
  std::vector<HostStatus> hostStatuses() const override {
    std::vector<HostStatus> statuses;
    for (const FileManagerHost& host : hosts_) {
      if (!isOnPath(host.program)) continue;
      HostStatus status;
      status.host = host.name;
      status.title = host.title;
      status.installed = isInstalled(host);
      // The order spares work: settings are read only for a host that has the module.
      status.enabled =
          status.installed && !isDisabledInSettings(host) && !isSwitchedOffInShowConfig(host);
      status.settingsHint = host.settingsHint;
      status.quitCommand = host.quitCommand;
      statuses.push_back(std::move(status));
    }
    return statuses;
  }

  bool isExtensionEnabled() const override {
    const std::vector<HostStatus> statuses = hostStatuses();
    return std::any_of(statuses.begin(), statuses.end(),
                       [](const HostStatus& status) { return status.enabled; });
  }

  // Returns an error on every path; its text is the message meant for the user, made of the hints
  // of the hosts present, joined by spaces.
  Status showExtensionManagementInterface() override {
    // No host offers a documented way to open its extension settings from outside: tell the
    // user where they are.
    std::string message;
    for (const FileManagerHost& host : hosts_) {
      if (!isOnPath(host.program) || host.settingsHint.empty()) continue;
      if (!message.empty()) message += " ";
      message += host.settingsHint;
    }
    if (message.empty()) message = "No supported file manager (" + titles() + ") is installed.";
    return Status::Error(message);
  }

 private:
  // KDE's [Show] group: a plugin is shown unless its id is set to false.
  static bool isSwitchedOffInShowConfig(const FileManagerHost& host) {
    if (host.showConfigFile.empty()) return false;
    const std::string configHome = userConfigFolder();
    if (configHome.empty()) return false;
    GKeyFile* config = g_key_file_new();
    bool off = false;
    // A file that does not load leaves `off` false, and so does a missing group or key, for which
    // the value is null.
    if (g_key_file_load_from_file(config, (configHome + "/" + host.showConfigFile).c_str(),
                                  G_KEY_FILE_NONE, nullptr)) {
      // The raw text is compared instead of being parsed as a boolean, so "False" with blanks
      // around it also switches the plugin off. g_strstrip works in place and returns the same
      // pointer, so `value` is still the one to free.
      gchar* value = g_key_file_get_value(config, "Show", host.showConfigKey.c_str(), nullptr);
      off = value != nullptr && g_ascii_strcasecmp(g_strstrip(value), "false") == 0;
      g_free(value);
    }
    g_key_file_free(config);
    return off;
  }

  bool isDisabledInSettings(const FileManagerHost& host) const {
    if (host.disabledListSchema.empty()) return false;
    GSettingsSchemaSource* source = nullptr;
    if (schemaDir_.empty()) {
      source = g_settings_schema_source_get_default();
      // The default source is borrowed. Taking a reference makes it match the newly created source
      // of the other branch, so the one unref below serves both.
      if (source != nullptr) g_settings_schema_source_ref(source);
    } else {
      // The null parent confines the lookup to this folder, so schemas installed on the system are
      // not found through it.
      source =
          g_settings_schema_source_new_from_directory(schemaDir_.c_str(), nullptr, FALSE, nullptr);
    }
    if (source == nullptr) return false;
    // Without the schema installed, g_settings_new would abort the process.
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, host.disabledListSchema.c_str(), TRUE);
    g_settings_schema_source_unref(source);
    if (schema == nullptr) return false;
    bool disabled = false;
    // Reading a key the schema lacks would abort the process, just as a missing schema would.
    if (g_settings_schema_has_key(schema, "disabled-extensions")) {
      // A null backend selects the default one, that is the user's own settings.
      GSettingsBackend* backend =
          keyFile_.empty() ? nullptr
                           : g_keyfile_settings_backend_new(keyFile_.c_str(), "/", nullptr);
      GSettings* settings = g_settings_new_full(schema, backend, nullptr);
      GVariant* value = g_settings_get_value(settings, "disabled-extensions");
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        // Only the array is newly allocated; the strings belong to `value`. Hence g_free on the
        // array alone, and the unref of `value` after the last comparison.
        const gchar** entries = g_variant_get_strv(value, &count);
        for (gsize at = 0; at < count && !disabled; ++at) disabled = disablesUs(entries[at], host);
        g_free(entries);
      }
      g_variant_unref(value);
      g_object_unref(settings);
      // The settings object holds its own reference to the backend; this drops the one from its
      // creation.
      if (backend != nullptr) g_object_unref(backend);
    }
    g_settings_schema_unref(schema);
    return disabled;
  }

  const std::vector<FileManagerHost> hosts_;
  const std::string schemaDir_;
  const std::string keyFile_;
};

}  // namespace

std::vector<FileManagerHost> defaultFileManagerHosts() {
  std::vector<FileManagerHost> hosts;
  for (const FileManagerDescriptor& descriptor : kFileManagers) {
    FileManagerHost host;
    host.name = descriptor.id;
    host.title = descriptor.title;
    host.program = descriptor.program;
    // An unset variable adds nothing. Its folders come ahead of the built-in one: "/a::/b" with
    // the subfolder "ext" gives "/a/ext" and "/b/ext", then extensionDir.
    if (const char* more = std::getenv(descriptor.extensionPathVariable)) {
      const std::string subdir = descriptor.extensionPathSubdir;
      for (const std::string& dir : split(more, ':'))
        host.extensionDirs.push_back(subdir.empty() ? dir : dir + "/" + subdir);
    }
    host.extensionDirs.emplace_back(descriptor.extensionDir);
    // The id decides the file name: "nemo" gives "libquoxel-nemo.so". The installed module must be
    // named this way to be found.
    host.moduleFileName = "libquoxel-" + host.name + ".so";
    host.disabledListSchema = descriptor.disabledListSchema;
    host.showConfigFile = descriptor.showConfigFile;
    // KDE Frameworks name a plugin by its file name without the extension: the id of the
    // [Show] key Dolphin's Context Menu settings write.
    if (!host.showConfigFile.empty()) host.showConfigKey = "libquoxel-" + host.name;
    host.settingsHint = descriptor.settingsHint;
    // Words are cut at every space without regard to quotes, so no argument in the table can
    // contain one.
    host.quitCommand = split(descriptor.quitCommand, ' ');
    hosts.push_back(std::move(host));
  }
  return hosts;
}

std::unique_ptr<ExtensionManagement> makeLinuxExtensionManagement() {
  return makeLinuxExtensionManagement(defaultFileManagerHosts());
}

std::unique_ptr<ExtensionManagement> makeLinuxExtensionManagement(
    std::vector<FileManagerHost> hosts, std::string schemaDir, std::string keyFile) {
  return std::make_unique<LinuxExtensionManagement>(std::move(hosts), std::move(schemaDir),
                                                    std::move(keyFile));
}

}  // namespace quoxel
