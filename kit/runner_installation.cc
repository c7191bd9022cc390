#include <string>
#include <utility>

#include "base/bytes.h"
#include "base/log_format.h"
#include "commands/application_scripts.h"
#include "kit/quoxel_kit.h"

namespace quoxel {
namespace {

constexpr std::uint32_t kRunnerPermissions = 0755;
// The runner.sh of earlier releases, byte for byte: its exit status was its echo's, so every
// script seemed to succeed, and it logged to a fixed name in /tmp.
constexpr std::string_view kOlderRunnerScript =
    "#!/bin/sh\n"
    "action=\"$1\"\n"
    "shift 1\n"
    "\"$action\" \"$@\"\n"
    "echo \"$action\n"
    "$@\" >/tmp/quoxel.log";
// More than any runner.sh ever written: only whether it is ours is read.
constexpr std::size_t kLargestRunnerBytes = 64 * 1024;
// Permission bits taken as a number must be above this (0700) for the runner to count.
constexpr std::int64_t kLowestRejectedPermissions = 0700;

// Why runner.sh cannot run from the scripts folder at `folderPath`, whatever runner.sh holds:
// the script task opens the folder without following a symlink.
std::optional<std::string> scriptsFolderRefusal(Platform& platform, const std::string& folderPath) {
  Result<FileAttributes> folder = platform.files.attributesOfItemAtPath(folderPath);
  if (folder.ok() && folder.value().isSymbolicLink) {
    return "the scripts folder " + folderPath + " is a symbolic link";
  }
  return std::nullopt;
}

// Creates `folder` when missing and writes runner.sh at `runner` in it.
bool writeRunner(Platform& platform, const Url& folder, const Url& runner,
                 bool withIntermediateDirectories) {
  if (!platform.files.fileExistsAtPath(folder.path())) {
    // Private, as the folders the platform makes for scripts are.
    Status created = platform.files.createDirectoryAtURL(
        folder, withIntermediateDirectories,
        withIntermediateDirectories ? std::optional<std::uint32_t>(0700) : std::nullopt);
    if (!created.ok()) {
      platform.log.log(LogLevel::kDebug,
                       formatLogMessage("Failed to create script folder %@", {created.message()}));
      return false;
    }
  }
  return platform.files.createFileAtPath(runner.path(), bytesFromText(QuoxelKit::runnerScript),
                                         kRunnerPermissions);
}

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
  // Writing through a linked folder would put runner.sh where the script task never runs it.
  if (std::optional<std::string> refusal = scriptsFolderRefusal(platform, folderPath)) {
    platform.log.log(LogLevel::kDebug, "runner.sh is not installed: " + *refusal);
    return done(false);
  }
  done(writeRunner(platform, folder, *runner, /*withIntermediateDirectories=*/false));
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
                               long response, const std::optional<Url>& chosen) {
                             finishInstallation(platform, folder, response, chosen, completion);
                           });
}

bool QuoxelKit::runnerPermissionsAreUsable(std::optional<std::int64_t> permissions) {
  return permissions && *permissions > kLowestRejectedPermissions;
}

std::optional<std::string> QuoxelKit::runnerScriptRefusal(Platform& platform) {
  std::optional<Url> runner = runnerURL(platform);
  if (!runner) return std::nullopt;
  return platform.userTasks.scriptRefusal(*runner);
}

bool QuoxelKit::installRunnerInProposedFolder(Platform& platform) {
  std::optional<Url> folder = scriptsDirectory(platform);
  std::optional<Url> runner = runnerURL(platform);
  if (!folder || !runner) return false;
  if (std::optional<std::string> refusal = scriptsFolderRefusal(platform, folder->path())) {
    platform.log.log(LogLevel::kDebug, "runner.sh is not installed: " + *refusal);
    return false;
  }
  return writeRunner(platform, *folder, *runner, /*withIntermediateDirectories=*/true);
}

std::optional<std::string> QuoxelKit::installRunnerIfMissing(Platform& platform) {
  std::optional<Url> runner = runnerURL(platform);
  if (!runner) return std::nullopt;
  if (checkRunnerScriptInstalled(platform)) {
    // What an earlier release installed is ours to update; anything else is the user's.
    std::optional<Bytes> text = platform.files.contentsAtPath(runner->path(), kLargestRunnerBytes);
    if (!text || *text != bytesFromText(kOlderRunnerScript) ||
        !installRunnerInProposedFolder(platform)) {
      return std::nullopt;
    }
    return formatLogMessage(
        platform.mainBundle.localizedString("Updated the runner script that script actions run "
                                            "through: %@"),
        {runner->path()});
  }
  // Something refused in its place stays the user's to sort out.
  if (platform.files.attributesOfItemAtPath(runner->path()).ok()) return std::nullopt;
  if (!installRunnerInProposedFolder(platform)) return std::nullopt;
  // Written is not usable: a folder on its way may still keep the script task from running it.
  if (std::optional<std::string> refusal = runnerScriptRefusal(platform)) {
    return formatLogMessage(platform.mainBundle.localizedString(
                                "Installed the runner script at %@, but it cannot run: %@; open "
                                "Quoxel Settings \u203a Setup"),
                            {runner->path(), *refusal});
  }
  return formatLogMessage(
      platform.mainBundle.localizedString("Installed the runner script that script actions run "
                                          "through: %@"),
      {runner->path()});
}

bool QuoxelKit::runnerScriptIsOutdated(Platform& platform) {
  std::optional<Url> runner = runnerURL(platform);
  if (!runner) return false;
  std::optional<Bytes> text = platform.files.contentsAtPath(runner->path(), kLargestRunnerBytes);
  return text.has_value() && *text != bytesFromText(runnerScript);
}

bool QuoxelKit::checkRunnerScriptInstalled(Platform& platform) {
  std::optional<Url> folder = scriptsDirectory(platform);
  if (!folder) return false;
  Url runner = folder->appendingPathComponent("runner.sh");
  std::string path = runner.path();
  auto failed = [&](const Status& error) {
    platform.log.log(LogLevel::kDebug,
                     formatLogMessage("failed to remove runner: %@ %@", {path, error.message()}));
    return false;
  };
  if (std::optional<std::string> refusal = runnerScriptRefusal(platform)) {
    // Kept: a link may belong to a dotfile manager, a folder may hold the user's files.
    platform.log.log(LogLevel::kDebug, "runner.sh cannot run: " + *refusal + " (left in place)");
    return false;
  }
  // Attributes before existence: a dangling symlink is refused above, and stays the user's.
  Result<FileAttributes> attributes = platform.files.attributesOfItemAtPath(path);
  if (!attributes.ok()) {
    return platform.files.fileExistsAtPath(path) ? failed(attributes.status()) : false;
  }
  if (runnerPermissionsAreUsable(attributes.value().posixPermissions)) return true;
  Status removed = platform.files.removeItemAtURL(runner);
  if (!removed.ok()) return failed(removed);
  return false;
}

}  // namespace quoxel
