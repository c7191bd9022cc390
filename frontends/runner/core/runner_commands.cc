#include "frontends/runner/core/runner_commands.h"

#include <filesystem>
#include <future>
#include <iostream>

#include "model/json_list_store.h"
#include "model/shared_setting.h"

namespace quoxel {
namespace {

void note(Platform& platform, const std::string& message) {
  platform.log.log(LogLevel::kDebug, message);
}

std::optional<std::string> askForFolder(Platform& platform) {
  OpenPanelOptions options;
  options.canChooseDirectories = true;
  options.canChooseFiles = false;
  options.canCreateDirectories = true;
  auto chosen = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> answer = chosen->get_future();
  platform.openPanel.begin(options, [chosen](long response, std::optional<Url> url) {
    if (response == kModalResponseOK && url) {
      chosen->set_value(url->path());
    } else {
      chosen->set_value(std::nullopt);
    }
  });
  return answer.get();
}

}  // namespace

int runnerFailure(Platform& platform, std::string_view message, int exitCode) {
  std::cerr << "QuoxelRunner: " << message << std::endl;
  platform.log.log(LogLevel::kError, message);
  return exitCode;
}

int performRunApp(Platform& platform, const RunAppRequest& request) {
  std::vector<Url> items;
  for (const std::string& item : request.items) items.push_back(Url::fileURLWithPath(item));
  if (request.hidesOthers) {
    // Desktops on Linux have no common way to hide other applications' windows.
    note(platform, "hidesOthers is not supported here; other applications stay as they are");
  }
  OpenConfiguration configuration;
  configuration.activates = true;
  configuration.createsNewApplicationInstance = false;
  auto outcome = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> result = outcome->get_future();
  platform.workspace.openURLs(
      items, Url::fileURLWithPath(request.applicationPath), configuration,
      [outcome](std::shared_ptr<RunningApplication>, std::optional<std::string> error) {
        outcome->set_value(std::move(error));
      });
  std::optional<std::string> error = result.get();
  platform.workspace.waitForPendingCompletions();
  if (error) {
    return runnerFailure(platform, "cannot open with " + request.applicationPath + ": " + *error,
                         kRunnerFailure);
  }
  note(platform,
       "opened " + std::to_string(items.size()) + " item(s) with " + request.applicationPath);
  return kRunnerSuccess;
}

int performAddFolder(Platform& platform, const AddFolderRequest& request) {
  std::optional<std::string> folder = request.folder;
  if (!folder) folder = askForFolder(platform);
  if (!folder) return runnerFailure(platform, "no folder was chosen", kRunnerFailure);
  std::error_code error;
  if (!std::filesystem::is_directory(*folder, error)) {
    return runnerFailure(platform, *folder + " is not a folder", kRunnerFailure);
  }

  std::unique_ptr<DefaultsSuite> suite = platform.defaults.initWithSuiteName(kSharedSuiteName);
  if (!suite) return runnerFailure(platform, "cannot open the settings", kRunnerFailure);
  ListEditResult result = updateFolderList(*suite, [&](std::vector<FolderModel>& folders) {
    for (const FolderModel& record : folders) {
      if (record.folder.path() == *folder) return false;
    }
    // Folder URLs are stored with a trailing slash, as the host application stores them.
    folders.emplace_back(Url::fileURLWithPath(*folder == "/" ? *folder : *folder + "/"), true);
    return true;
  });
  switch (result.outcome) {
    case ListEditOutcome::kUnreadable:
      return runnerFailure(platform, "the folder list is left as it is: " + result.status.message(),
                           kRunnerFailure);
    case ListEditOutcome::kNotSaved:
      return runnerFailure(platform, "cannot save the folder list: " + result.status.message(),
                           kRunnerFailure);
    case ListEditOutcome::kKept:
      note(platform, *folder + " is watched already");
      return kRunnerSuccess;
    case ListEditOutcome::kSaved:
      break;
  }
  Status posted = platform.notifications.post(kFolderDidUpdate);
  if (!posted.ok()) {
    // The folder is saved; running extensions see it when they next start.
    std::cerr << "QuoxelRunner: warning: " << posted.message() << std::endl;
    platform.log.log(LogLevel::kError, posted.message());
  }
  note(platform, "added " + *folder);
  return kRunnerSuccess;
}

}  // namespace quoxel
