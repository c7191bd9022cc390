#include <string>
#include <utility>

#include "actions/application_scripts.h"
#include "kit/quoxel_kit.h"
#include "platform/bytes.h"

namespace quoxel {
namespace {

constexpr std::uint32_t kRunnerPermissions = 0755;
// Permission bits taken as a number must be above this (0700) for the runner to count.
constexpr std::int64_t kLowestRejectedPermissions = 0700;

// Runs when the panel ends; owns what the installation needs until then.
void finishInstallation(Platform& platform, const Url& folder, long response,
                        const std::optional<Url>& chosen, const std::function<void(bool)>& done) {
  if (response != kModalResponseOK || !chosen) return done(false);
  // A plain text prefix: the folder itself, any folder above it, or a name that merely starts
  // the same way.
  std::string folderPath = folder.path();
  if (!folderPath.starts_with(chosen->path())) return done(false);
  std::optional<Url> runner = runnerScriptURL(platform);
  if (!runner) return done(false);
  if (!platform.files.fileExistsAtPath(folderPath)) {
    Status created = platform.files.createDirectoryAtURL(folder, /*withIntermediateDirectories=*/
                                                         false, std::nullopt);
    if (!created.ok()) {
      platform.log.log(LogLevel::kDebug,
                       formatLogMessage("Failed to create script folder %@", {created.message()}));
      return done(false);
    }
  }
  done(platform.files.createFileAtPath(runner->path(), bytesFromText(QuoxelKit::runnerScript),
                                       kRunnerPermissions));
}

}  // namespace

std::optional<Url> QuoxelKit::scriptsDirectory(Platform& platform) {
  return extensionScriptsDirectory(platform);
}

std::optional<Url> QuoxelKit::runnerURL(Platform& platform) { return runnerScriptURL(platform); }

void QuoxelKit::installRunner(Platform& platform, std::function<void(bool)> completion) {
  std::optional<Url> folder = scriptsDirectory(platform);
  if (!folder) return completion(false);
  OpenPanelOptions options;
  options.allowsMultipleSelection = false;
  options.canChooseDirectories = true;
  options.canCreateDirectories = false;
  options.canChooseFiles = false;
  options.directoryURL = *folder;
  platform.openPanel.begin(options,
                           [&platform, folder = *folder, completion = std::move(completion)](
                               long response, std::optional<Url> chosen) {
                             finishInstallation(platform, folder, response, chosen, completion);
                           });
}

bool QuoxelKit::runnerPermissionsAreUsable(std::optional<std::int64_t> permissions) {
  return permissions && *permissions > kLowestRejectedPermissions;
}

bool QuoxelKit::checkRunnerScriptInstalled(Platform& platform) {
  std::optional<Url> runner = runnerURL(platform);
  if (!runner) return false;
  std::string path = runner->path();
  if (!platform.files.fileExistsAtPath(path)) return false;
  auto failed = [&](const Status& error) {
    platform.log.log(LogLevel::kDebug,
                     formatLogMessage("failed to remove runner: %@ %@", {path, error.message()}));
    return false;
  };
  Result<FileAttributes> attributes = platform.files.attributesOfItemAtPath(path);
  if (!attributes.ok()) return failed(attributes.status());
  if (runnerPermissionsAreUsable(attributes.value().posixPermissions)) return true;
  Status removed = platform.files.removeItemAtURL(*runner);
  if (!removed.ok()) return failed(removed);
  return false;
}

}  // namespace quoxel
