/*
 * Finds the host and runner bundles from the main bundle's path and passes requests to them
 * through the workspace. requestAddFolder builds a link and gives it to sendToRunner, which picks
 * one of two routes: the runner bundle if it exists, else the scheme's handler. On the bundle
 * route a long request travels as a file, and the workspace's later answer decides between success
 * and the shared `fail` path.
 */
#include "actions/runner_bridge.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/argument_limit.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/url_components.h"
#include "platform/uuid.h"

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

// Writes `request`'s text to a new file of the private temporary folder, readable by the user
// alone; its URL, or nullopt when it cannot be written.
std::optional<Url> writeRequestFile(FileManager& files, const Url& request) {
  // The fresh UUID gives each request its own file, so one request does not overwrite another that
  // is still waiting to be read.
  Url file =
      files.temporaryDirectory().appendingPathComponent("runner-request-" + makeUuidString());
  if (!files.createFileAtPath(file.path(), bytesFromText(request.absoluteString()), 0600)) {
    return std::nullopt;
  }
  return file;
}

}  // namespace

Url appRootURL(const Bundle& mainBundle) {
  Url bundleURL = mainBundle.bundleURL();
  std::string path = bundleURL.path();
  std::vector<std::string_view> pieces;
  // Splits at "/" and drops empty pieces, so "//X//Host.app" gives "X" and "Host.app". For the
  // last piece find() returns npos, which min() turns into the path's length. The pieces are views
  // into `path`, which must stay unchanged while they are used.
  for (std::size_t begin = 0; begin < path.size();) {
    std::size_t end = std::min(path.find('/', begin), path.size());
    if (end > begin) pieces.push_back(std::string_view(path).substr(begin, end - begin));
    begin = end + 1;
  }
  // Walks from the innermost piece outwards; testing before the decrement covers index 0 and an
  // empty list. For "/Applications/Host.app/Contents/Applications/QuoxelRunner.app", index 4 is
  // refused as the runner and index 1 matches, so the root is rebuilt from pieces 0 and 1.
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

void sendToRunner(Platform& platform, const Url& request, RunnerFailureStep failureStep,
                  CommandCompletion done) {
  Url runner = runnerAppURL(platform.mainBundle);
  if (!platform.files.fileExistsAtPath(runner.path())) {
    // Whoever handles the scheme gets the request; no answer comes back from that route.
    if (platform.workspace.openURL(request)) return complete(done, std::nullopt);
    return complete(done, "no application handles quoxelrunner links");
  }
  Log& log = platform.log;
  // Captures `done` and the step by value because the workspace's completion keeps a copy of this
  // lambda and may call it after sendToRunner has returned.
  auto fail = [&log, failureStep, done](const std::string& errorDescription) {
    if (failureStep) failureStep(errorDescription);
    log.log(LogLevel::kError, formatLogMessage("Failed to open runner: %@", {errorDescription}));
    complete(done, errorDescription);
  };
  std::optional<Url> requestFile;
  // The length is that of the encoded URL text, since this text is what would be passed as the
  // argument.
  if (!fitsInOneArgument(request.absoluteString().size())) {
    requestFile = writeRequestFile(platform.files, request);
    if (!requestFile) {
      const std::string folder = platform.files.temporaryDirectory().path();
      return fail("the request is too long for one argument, and " + folder + " cannot hold it");
    }
  }
  OpenConfiguration configuration;
  configuration.activates = true;
  configuration.createsNewApplicationInstance = true;
  FileManager& files = platform.files;
  platform.workspace.openURLs(
      {requestFile.value_or(request)}, runner, configuration,
      [&log, &files, fail, requestFile, done](std::shared_ptr<RunningApplication> application,
                                              std::optional<std::string> errorDescription) {
        if (!errorDescription) {
          // A launch may succeed without giving an application object, so activation is skipped
          // for null and the outcome is still success. A request file is left in place here,
          // because the runner reads and removes it.
          if (application) application->activateWithOptions(kActivateIgnoringOtherApps);
          log.log(LogLevel::kDebug, "Open runner succeed.");
          complete(done, std::nullopt);
          return;
        }
        // Nobody will read it.
        if (requestFile) files.removeItemAtURL(*requestFile);
        fail(*errorDescription);
      });
}

void requestAddFolder(Platform& platform, const std::optional<Url>& folder,
                      CommandCompletion done) {
  UrlComponents components{std::string(kRunnerScheme), "addFolder", std::nullopt};
  // Without a folder the query stays nullopt, so the link carries no "folder" item at all rather
  // than an empty one.
  if (folder) components.queryItems = std::vector<QueryItem>{{"folder", folder->path()}};
  std::optional<Url> request = components.url();
  if (!request) return complete(done, "no request URL can be formed");
  sendToRunner(platform, *request, {}, std::move(done));
}

void openHostApplication(Platform& platform, OpenCompletion completion) {
  OpenConfiguration configuration;
  configuration.createsNewApplicationInstance = false;
  platform.workspace.openApplicationAtURL(appRootURL(platform.mainBundle), configuration,
                                          std::move(completion));
}

}  // namespace quoxel
