#ifndef QUOXEL_PLATFORM_EXTENSION_MANAGEMENT_H_
#define QUOXEL_PLATFORM_EXTENSION_MANAGEMENT_H_

#include <string>
#include <vector>

#include "base/status.h"

namespace quoxel {

// Whether the user has the extension enabled in a host, and where it is managed.
class ExtensionManagement {
 public:
  ExtensionManagement() = default;
  ExtensionManagement(const ExtensionManagement&) = delete;
  ExtensionManagement& operator=(const ExtensionManagement&) = delete;
  virtual ~ExtensionManagement() = default;

  struct HostStatus {
    std::string host;        // "nautilus", "nemo", "caja"
    bool installed = false;  // our module is in the host's extension folder
    bool enabled = false;    // installed and not disabled in the host's settings
    // Where the user enables the extension in this host, for people; "" when nothing is to do.
    std::string settingsHint = {};
    // Quits the running host so that its next start loads the module afresh (argv, the program
    // looked up in PATH); empty when the host has no such command.
    std::vector<std::string> quitCommand = {};
    // Its name for people ("Nautilus"); "" when only its id is known.
    std::string title = {};
  };
  // One entry per file manager present on the system, in a fixed order. Never fails: what
  // cannot be read counts as not installed.
  virtual std::vector<HostStatus> hostStatuses() const = 0;

  // True when at least one present host has the module installed and enabled.
  virtual bool isExtensionEnabled() const = 0;

  // Opens the extension settings of a host that has them; otherwise fails with a message that
  // tells the user where to enable the extension. Does not wait for the user.
  virtual Status showExtensionManagementInterface() = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_EXTENSION_MANAGEMENT_H_
