#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_SETUP_STATUS_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_SETUP_STATUS_H_

#include <string>
#include <vector>

#include "platform/extension_management.h"
#include "platform/platform.h"

namespace quoxel::settings {

// Whether script actions can run: the state of runner.sh.
struct RunnerStatus {
  enum class State {
    kInstalled,        // in place and usable
    kOutdated,         // in place and usable, but an older text: installing again updates it
    kMissing,          // not there (a file with permissions too low is removed by the check)
    kNotUsable,        // something is there that the check refuses and keeps (a symbolic link)
    kNoScriptsFolder,  // the system gives no Application Scripts folder at all
  };
  State state = State::kMissing;
  std::string path;          // where runner.sh belongs; "" for kNoScriptsFolder
  std::string refusal = {};  // kNotUsable: why the script task refuses it, when it says
};

// Runs the kit's check (QuoxelKit::checkRunnerScriptInstalled), as the host application does.
RunnerStatus runnerStatus(Platform& platform);

// What a user must do for one file manager to show Quoxel's items.
struct FileManagerSetup {
  enum class Step {
    kInstallModule,  // the module is not in the file manager's extension folder
    kEnableModule,   // installed, but switched off in the file manager's settings
    kRestart,        // enabled: a file manager started before the install loads it after a restart
  };
  ExtensionManagement::HostStatus host;
  Step step = Step::kInstallModule;
};

// One entry per file manager the platform knows to be present, in the platform's order.
std::vector<FileManagerSetup> fileManagerSetup(const Platform& platform);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_SETUP_STATUS_H_
