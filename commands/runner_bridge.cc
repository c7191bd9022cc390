#include "commands/runner_bridge.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/argument_limit.h"
#include "base/bytes.h"
#include "base/log_format.h"
#include "base/text.h"
#include "base/url_components.h"
#include "base/uuid.h"

namespace quoxel {
namespace {

constexpr std::string_view kRunnerPathInHost = "Contents/Applications/QuoxelRunner.app";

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
std::optional<Url> writeRequestFile(FileSystem& files, const Url& request) {
  Url file =
      files.temporaryDirectory().appendingPathComponent("runner-request-" + makeUuidString());
  if (!files.createFileAtPath(file.path(), bytesFromText(request.absoluteString()), 0600)) {
    return std::nullopt;
  }
  return file;
}

// A request and the files of the private folder that go with it: its proof and, for a request
// too long for one argument, the file that holds it.
struct SentRequest {
  Url handed;  // what the runner gets: the request with its proof, or the request file
  std::vector<Url> files;

  void removeFiles(FileSystem& fileSystem) const {
    for (const Url& file : files) fileSystem.removeItemAtURL(file);
  }
};

// `request` with its proof (see kRunnerProofItem), the proof written to the private folder; an
// error for people when the folder cannot hold it.
Result<SentRequest> prepareRequest(FileSystem& files, const Url& request) {
  const Url folder = files.temporaryDirectory();
  const std::string token = makeUuidString();
  const std::string& text = request.absoluteString();
  Url proofFile = folder.appendingPathComponent(std::string(kRunnerProofFilePrefix) + token);
  if (!files.createFileAtPath(proofFile.path(), bytesFromText(text), 0600)) {
    return Status::Error("Quoxel's private folder " + folder.path() + " cannot hold the request");
  }
  SentRequest sent{request, {proofFile}};
  std::optional<Url> proven = Url::parse(text + (request.query() ? "&" : "?") +
                                         std::string(kRunnerProofItem) + "=" + token);
  if (!proven) {
    sent.removeFiles(files);
    return Status::Error("no request URL can be formed");
  }
  sent.handed = *proven;
  return sent;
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

void sendToRunner(Platform& platform, const Url& request, RunnerFailureStep failureStep,
                  CommandCompletion done) {
  Log& log = platform.log;
  auto fail = [&log, failureStep = std::move(failureStep),
               done](const std::string& errorDescription) {
    if (failureStep) failureStep(errorDescription);
    log.log(LogLevel::kError, formatLogMessage("Failed to open runner: %@", {errorDescription}));
    complete(done, errorDescription);
  };
  FileSystem& files = platform.files;
  Result<SentRequest> sent = prepareRequest(files, request);
  if (!sent.ok()) return fail(sent.status().message());
  Url runner = runnerAppURL(platform.mainBundle);
  if (!files.fileExistsAtPath(runner.path())) {
    // Whoever handles the scheme gets the request; no answer comes back from that route.
    if (platform.workspace.openURL(sent.value().handed)) return complete(done, std::nullopt);
    sent.value().removeFiles(files);
    return complete(done, "no application handles quoxelrunner links");
  }
  if (!fitsInOneArgument(sent.value().handed.absoluteString().size())) {
    std::optional<Url> requestFile = writeRequestFile(files, sent.value().handed);
    if (!requestFile) {
      sent.value().removeFiles(files);
      return fail("the request is too long for one argument, and " +
                  files.temporaryDirectory().path() + " cannot hold it");
    }
    sent.value().handed = *requestFile;
    sent.value().files.push_back(*requestFile);
  }
  platform.workspace.openURLs(
      {sent.value().handed}, runner,
      [&log, &files, fail = std::move(fail), sent = sent.value(), done = std::move(done)](
          const std::shared_ptr<RunningApplication>&, std::optional<std::string> errorDescription) {
        if (!errorDescription) {
          log.log(LogLevel::kDebug, "Open runner succeed.");
          complete(done, std::nullopt);
          return;
        }
        // Nobody will read them.
        sent.removeFiles(files);
        fail(*errorDescription);
      });
}

void requestAddFolder(Platform& platform, const std::optional<Url>& folder,
                      CommandCompletion done) {
  UrlComponents components{std::string(kRunnerScheme), std::string(runner_request::kAddFolder),
                           std::nullopt};
  if (folder) components.queryItems = std::vector<QueryItem>{{"folder", folder->path()}};
  std::optional<Url> request = components.url();
  if (!request) return complete(done, "no request URL can be formed");
  sendToRunner(platform, *request, {}, std::move(done));
}

void openHostApplication(Platform& platform, OpenCompletion completion) {
  platform.workspace.openApplicationAtURL(appRootURL(platform.mainBundle), std::move(completion));
}

}  // namespace quoxel
