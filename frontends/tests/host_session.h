#ifndef QUOXEL_FRONTENDS_TESTS_HOST_SESSION_H_
#define QUOXEL_FRONTENDS_TESTS_HOST_SESSION_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/tests/file_manager_host.h"
#include "frontends/tests/loaded_module.h"
#include "model/action_model.h"
#include "platform/linux/linux_platform.h"

namespace quoxel::testing {

// The name of a theme icon that the session's icon theme has.
inline constexpr char kThemeIconName[] = "quoxel-session-icon";

// One throwaway user session per test process, set up before the module loads: HOME and the XDG
// folders in a temporary folder, no display, a private D-Bus session daemon, and a folder
// "watched" that the stored settings watch from the start, an icon kThemeIconName in the icon
// theme, and the language "nl_BE" (LANGUAGE). The module stays loaded for the
// whole process (file managers never unload modules), so every test of the process shares it.
class HostSession {
 public:
  static HostSession& get();

  const std::string& root() const { return root_; }
  std::string watched() const { return root_ + "/watched"; }
  std::string outside() const { return root_ + "/outside"; }
  // A new file `name` in `folder`; returns its path.
  std::string makeFile(const std::string& folder, const std::string& name) const;

  FileManagerHost& host() { return *host_; }
  // The test's own platform, over the extension bundle of the build tree.
  Platform& platform() { return linux_->platform(); }

  // Stores the settings as the host application does; "folders" is `folders`, all enabled.
  void storeFolders(const std::vector<std::string>& folders);
  void storeActions(const std::vector<ActionModel>& actions);
  void storeBool(const std::string& key, bool value);
  // Installs runner.sh into the extension's Application Scripts folder, through the kit.
  void installRunner();

  // Runs the default main context until `done` or `limit` passes; returns done().
  static bool runUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

  void setUp();
  void tearDown();

 private:
  std::string root_;
  int busPid_ = 0;
  std::unique_ptr<LinuxPlatform> linux_;
  std::unique_ptr<FileManagerHost> host_;
};

// A script action whose script writes "<target>.ran" for every target it gets (the targets come
// as one argument, separated by spaces).
ActionModel markerAction(const std::string& name);
// An application action for the program at `path`.
ActionModel applicationAction(const std::string& path);

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_HOST_SESSION_H_
