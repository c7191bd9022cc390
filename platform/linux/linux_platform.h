#ifndef QUOXEL_PLATFORM_LINUX_LINUX_PLATFORM_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_PLATFORM_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace quoxel {

struct LinuxPlatformOptions {
  // The main bundle's folder; "" finds it from the running code (the nearest ".app"/".appex"
  // folder above /proc/self/exe, or above this library for a module loaded by a file manager).
  std::string bundlePath;
  // Mirror every log line to standard error ("debug: TEXT" / "error: TEXT").
  bool verbose = false;
  // The folder that answers an open panel; "" asks on the terminal when standard input is one,
  // else through zenity or kdialog when a display exists, else cancels.
  std::string panelFolder;
  // Set by hosts with a toolkit of their own (a file-manager module shows a dialog of its
  // toolkit); not owned, must outlive the platform. Null: alerts go to standard error.
  AlertPresenter* alerts = nullptr;
  // Set by hosts that ask for files with a toolkit of their own; not owned, must outlive the
  // platform. Null: the terminal panel above (panelFolder).
  OpenPanel* openPanel = nullptr;
  // Set by hosts that hand postings on in a way of their own (a file manager's module coalesces
  // them): takes the session-bus notification center and returns the one the platform uses.
  // Empty: the session-bus center as it is.
  std::function<std::unique_ptr<DistributedNotificationCenter>(
      std::unique_ptr<DistributedNotificationCenter>)>
      wrapNotifications;
};

// Owns the Linux implementation of every platform service.
class LinuxPlatform {
 public:
  static std::unique_ptr<LinuxPlatform> create(const LinuxPlatformOptions& options);
  virtual ~LinuxPlatform() = default;
  virtual Platform& platform() = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_PLATFORM_H_
