#include "actions/runner_bridge.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/url_components.h"

namespace quoxel {
namespace {

constexpr std::string_view kRunnerScheme = "quoxelrunner";
constexpr std::string_view kRunnerPathInHost = "Contents/Applications/QuoxelRunner.app";
constexpr unsigned kActivateIgnoringOtherApps = 2;

// Whole characters: the "." must start a character of its own, as it does in "Host.app".
bool endsWithApp(std::string_view piece) {
  constexpr std::string_view kSuffix = ".app";
  return piece.ends_with(kSuffix) &&
         text::hasPrefix(piece, piece.substr(0, piece.size() - kSuffix.size()));
}

bool isHostBundlePiece(std::string_view piece) {
  return endsWithApp(piece) && !text::hasPrefix(piece, "QuoxelRunner");
}

}  // namespace

Url appRootURL(const Bundle& mainBundle) {
  Url bundleURL = mainBundle.bundleURL();
  std::string path = bundleURL.path();
  std::vector<std::string_view> pieces;
  for (std::size_t begin = 0; begin < path.size();) {
    std::size_t end = std::min(path.find('/', begin), path.size());
    if (end > begin) pieces.push_back(std::string_view(path).substr(begin, end - begin));
    begin = end + 1;
  }
  for (std::size_t chosen = pieces.size(); chosen-- > 0;) {
    if (!isHostBundlePiece(pieces[chosen])) continue;
    std::string root;
    for (std::size_t i = 0; i <= chosen; ++i) root.append("/").append(pieces[i]);
    return Url::fileURLWithPath(root);
  }
  return bundleURL;
}

Url runnerAppURL(const Bundle& mainBundle) {
  return appRootURL(mainBundle).appendingPathComponent(kRunnerPathInHost);
}

void sendToRunner(Platform& platform, const Url& request, RunnerFailureStep failureStep) {
  Url runner = runnerAppURL(platform.mainBundle);
  if (!platform.files.fileExistsAtPath(runner.path())) {
    // Whoever handles the scheme gets the request; no answer comes back from that route.
    platform.workspace.openURL(request);
    return;
  }
  OpenConfiguration configuration;
  configuration.activates = true;
  configuration.createsNewApplicationInstance = true;
  Log& log = platform.log;
  platform.workspace.openURLs(
      {request}, runner, configuration,
      [&log, failureStep = std::move(failureStep)](std::shared_ptr<RunningApplication> application,
                                                   std::optional<std::string> errorDescription) {
        if (!errorDescription) {
          if (application) application->activateWithOptions(kActivateIgnoringOtherApps);
          log.log(LogLevel::kDebug, "Open runner succeed.");
          return;
        }
        if (failureStep) failureStep(*errorDescription);
        log.log(LogLevel::kError,
                formatLogMessage("Failed to open runner: %@", {*errorDescription}));
      });
}

void requestAddFolder(Platform& platform, const std::optional<Url>& folder) {
  UrlComponents components{std::string(kRunnerScheme), "addFolder", std::nullopt};
  if (folder) components.queryItems = std::vector<QueryItem>{{"folder", folder->path()}};
  std::optional<Url> request = components.url();
  if (!request) return;
  sendToRunner(platform, *request);
}

void openHostApplication(Platform& platform, OpenCompletion completion) {
  OpenConfiguration configuration;
  configuration.createsNewApplicationInstance = false;
  platform.workspace.openApplicationAtURL(appRootURL(platform.mainBundle), configuration,
                                          std::move(completion));
}

}  // namespace quoxel
