// Runner requests, as any program may send them and as the extension builds them. Reading any
// text ends without a crash and yields only absolute paths; a request built from arbitrary texts
// the way the extension builds it reads back as exactly those texts, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/url_components.h"
#include "frontends/runner/core/runner_request.h"

namespace {

using quoxel::AddFolderRequest;
using quoxel::QueryItem;
using quoxel::RunAppRequest;
using quoxel::RunnerRequest;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isAcceptablePath(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// Whatever was read holds only absolute paths without NUL.
void checkPaths(const RunnerRequest& request) {
  if (const auto* runApp = std::get_if<RunAppRequest>(&request)) {
    check(isAcceptablePath(runApp->applicationPath));
    for (const std::string& item : runApp->items) check(isAcceptablePath(item));
  } else if (const auto* addFolder = std::get_if<AddFolderRequest>(&request)) {
    check(!addFolder->folder || isAcceptablePath(*addFolder->folder));
  }
}

// Splits `bytes` at each NUL into texts; the first byte chooses the request.
std::vector<std::string> pieces(std::string_view bytes) {
  std::vector<std::string> texts;
  for (std::size_t begin = 0; begin <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', begin), bytes.size());
    texts.emplace_back(bytes.substr(begin, end - begin));
    begin = end + 1;
  }
  return texts;
}

// A runApp request for pieces[0] with pieces[1...] as items, built as the extension builds it.
void roundTripRunApp(const std::vector<std::string>& texts, bool hidesOthers) {
  std::vector<QueryItem> query = {{"path", texts[0]},
                                  {"hidesOthers", hidesOthers ? "true" : "false"}};
  for (std::size_t i = 1; i < texts.size(); ++i) query.push_back({"item", texts[i]});
  std::optional<quoxel::Url> url = quoxel::UrlComponents{"quoxelrunner", "runApp", query}.url();
  check(url.has_value());
  quoxel::Result<RunnerRequest> read = quoxel::parseRunnerRequest(url->absoluteString());
  bool acceptable = true;
  for (const std::string& text : texts) acceptable = acceptable && isAcceptablePath(text);
  if (!read.ok()) return check(!acceptable);
  const auto* request = std::get_if<RunAppRequest>(&read.value());
  check(request != nullptr);
  check(request->applicationPath == texts[0]);
  check(request->hidesOthers == hidesOthers);
  check(request->items == std::vector<std::string>(texts.begin() + 1, texts.end()));
}

// An addFolder request for `folder`, built as requestAddFolder builds it.
void roundTripAddFolder(const std::string& folder) {
  std::optional<quoxel::Url> url = quoxel::UrlComponents{
      "quoxelrunner", "addFolder",
      std::vector<QueryItem>{
          {"folder", folder}}}.url();
  check(url.has_value());
  quoxel::Result<RunnerRequest> read = quoxel::parseRunnerRequest(url->absoluteString());
  if (!read.ok()) return check(!isAcceptablePath(folder));
  const auto* request = std::get_if<AddFolderRequest>(&read.value());
  check(request != nullptr && request->folder == folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as a request from anywhere.
  quoxel::Result<RunnerRequest> read = quoxel::parseRunnerRequest(bytes);
  if (read.ok()) checkPaths(read.value());
  // The bytes as texts the extension puts into a request.
  if (size == 0) return 0;
  const std::vector<std::string> texts = pieces(bytes.substr(1));
  switch (data[0] % 3) {
    case 0:
      roundTripRunApp(texts, false);
      break;
    case 1:
      roundTripRunApp(texts, true);
      break;
    default:
      roundTripAddFolder(texts[0]);
      break;
  }
  return 0;
}
