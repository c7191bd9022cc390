#ifndef QUOXEL_PLATFORM_LINUX_LINUX_EXTENSION_MANAGEMENT_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_EXTENSION_MANAGEMENT_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/extension_management.h"

namespace quoxel {

// A file manager that can load our module.
struct FileManagerHost {
  std::string name;                        // its id: "nautilus", "nemo", "caja"...
  std::string title;                       // its name for people: "Nautilus"
  std::string program;                     // found on PATH when the file manager is present
  std::vector<std::string> extensionDirs;  // where the host loads modules from
  std::string moduleFileName;              // our module's file name in those folders
  // The GSettings schema with a "disabled-extensions" list, or "" when the host has no switch.
  // Entries that are the module's file name or name a type containing "Quoxel" disable it.
  std::string disabledListSchema;
  // A KDE configuration file (a name in the user's configuration folder) whose group [Show]
  // switches plugins off by their id with "false", and our id there; "" when the host has none.
  std::string showConfigFile;
  std::string showConfigKey;
  // Where the user enables extensions in this host, for the message shown instead of its
  // settings.
  std::string settingsHint;
  // Quits a running instance (see ExtensionManagement::HostStatus::quitCommand).
  std::vector<std::string> quitCommand = {};
};

// The file managers Quoxel has a module for (frontends/file-managers.ini), at their build-time
// extension folders and the folders their `extension_path` variable names now.
std::vector<FileManagerHost> defaultFileManagerHosts();

std::unique_ptr<ExtensionManagement> makeLinuxExtensionManagement();
// `hosts` instead of the defaults; with `schemaDir`, the hosts' settings schemas come from that
// folder of compiled schemas and their values from the GSettings key file `keyFile` instead of
// the user's settings. KDE configuration files are read from the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
std::unique_ptr<ExtensionManagement> makeLinuxExtensionManagement(
    std::vector<FileManagerHost> hosts, std::string schemaDir = "", std::string keyFile = "");

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_EXTENSION_MANAGEMENT_H_
