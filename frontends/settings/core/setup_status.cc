/*
 * Reduces the kit's check of runner.sh and the platform's list of file managers to plain states
 * and next steps, worked out afresh at each call since nothing is kept here.
 */
#include "frontends/settings/core/setup_status.h"

#include <optional>

#include "kit/quoxel_kit.h"

namespace quoxel::settings {

RunnerStatus runnerStatus(Platform& platform) {
  std::optional<Url> runner = QuoxelKit::runnerURL(platform);
  if (!runner) return {RunnerStatus::State::kNoScriptsFolder, ""};
  RunnerStatus status{RunnerStatus::State::kInstalled, runner->path()};
  if (!QuoxelKit::checkRunnerScriptInstalled(platform)) {
    // Looked up after the check, which may itself have removed the file: one removed that way
    // counts as missing, one it kept as not usable.
    status.state = platform.files.attributesOfItemAtPath(status.path).ok()
                       ? RunnerStatus::State::kNotUsable
                       : RunnerStatus::State::kMissing;
    status.refusal = QuoxelKit::runnerScriptRefusal(platform).value_or("");
  } else if (QuoxelKit::runnerScriptIsOutdated(platform)) {
    status.state = RunnerStatus::State::kOutdated;
  }
  return status;
}

std::vector<FileManagerSetup> fileManagerSetup(const Platform& platform) {
  std::vector<FileManagerSetup> setups;
  for (ExtensionManagement::HostStatus& host : platform.extensionManagement.hostStatuses()) {
    FileManagerSetup setup{std::move(host), FileManagerSetup::Step::kRestart};
    // Tests setup.host, as `host` has been moved from. A module neither installed nor enabled gets
    // kInstallModule, because installing comes first.
    if (!setup.host.installed) {
      setup.step = FileManagerSetup::Step::kInstallModule;
    } else if (!setup.host.enabled) {
      setup.step = FileManagerSetup::Step::kEnableModule;
    }
    setups.push_back(std::move(setup));
  }
  return setups;
}

}  // namespace quoxel::settings
