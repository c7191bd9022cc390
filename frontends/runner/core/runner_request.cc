/*
 * Turns the text of a request URL into one of three request structs, or into an error that says
 * what is wrong. The URL's host picks the parser, and the query items fill the struct. Each parser
 * first refuses repeated arguments, then reads the items in any order, and last checks what must
 * be present. Only the form is judged here: whether a path exists or may be used is left to the
 * code that performs the request.
 */
#include "frontends/runner/core/runner_request.h"

#include <strings.h>

#include "base/url.h"
#include "base/url_components.h"
#include "commands/runner_bridge.h"

namespace quoxel {
namespace {

using namespace runner_request;

bool isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

// `what` starts the error message, as in "an item must be an absolute path". An empty path fails
// the first test. The NUL test matters because a std::string can hold one while C file calls stop
// at it, so the path checked and the path used would differ.
Status checkPath(std::string_view what, std::string_view path) {
  if (!isAbsolutePath(path)) {
    return Status::Error(std::string(what) + " must be an absolute path: \"" + std::string(path) +
                         "\"");
  }
  if (path.find('\0') != std::string_view::npos) {
    return Status::Error(std::string(what) + " holds a NUL character");
  }
  return Status::Ok();
}

// A request is read one way only: an argument given twice is refused rather than picked.
Status checkOnce(const std::vector<QueryItem>& query, std::string_view name) {
  int count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const QueryItem& item : query) count += item.name == name;
  if (count > 1) return Status::Error("\"" + std::string(name) + "\" is given more than once");
  return Status::Ok();
}

// "true" or "false" into `value`; an error naming `name` otherwise.
Status readBoolean(std::string_view name, const std::string& text, bool& value) {
  if (text != "true" && text != "false") {
    return Status::Error(std::string(name) + " must be \"true\" or \"false\", not \"" + text +
                         "\"");
  }
  value = text == "true";
  return Status::Ok();
}

Result<RunnerRequest> parseRunApp(const std::vector<QueryItem>& query) {
  // kItem is not in this list, as it is the argument that may repeat; the items keep the order of
  // the query. A request without items is accepted.
  for (std::string_view name : {kPath, kHidesOthers}) {
    Status once = checkOnce(query, name);
    if (!once.ok()) return once;
  }
  RunAppRequest request;
  bool hasPath = false;
  for (const QueryItem& item : query) {
    if (item.name == kPath) {
      request.applicationPath = item.value;
      hasPath = true;
    } else if (item.name == kHidesOthers) {
      Status read = readBoolean(item.name, item.value, request.hidesOthers);
      if (!read.ok()) return read;
    } else if (item.name == kItem) {
      Status checked = checkPath("an item", item.value);
      if (!checked.ok()) return checked;
      request.items.push_back(item.value);
    }
  }
  // hasPath tells a missing argument from an empty one: without "path" this message is given,
  // while "path=" goes on to checkPath and is refused as not absolute.
  if (!hasPath) return Status::Error("runApp needs the application's path (path=...)");
  Status checked = checkPath("the application's path", request.applicationPath);
  if (!checked.ok()) return checked;
  return RunnerRequest(std::move(request));
}

Result<RunnerRequest> parseAddFolder(const std::vector<QueryItem>& query) {
  Status once = checkOnce(query, kFolder);
  if (!once.ok()) return once;
  AddFolderRequest request;
  for (const QueryItem& item : query) {
    // If no item matches, request.folder stays nullopt, which later means asking the user. An
    // empty "folder=" is an error instead.
    if (item.name != kFolder) continue;
    Status checked = checkPath("the folder", item.value);
    if (!checked.ok()) return checked;
    request.folder = item.value;
  }
  return RunnerRequest(std::move(request));
}

Result<RunnerRequest> parseShowOutput(const std::vector<QueryItem>& query) {
  for (std::string_view name : {kTitle, kStatus, kCut, kFile}) {
    Status once = checkOnce(query, name);
    if (!once.ok()) return once;
  }
  ShowOutputRequest request;
  bool hasFile = false;
  for (const QueryItem& item : query) {
    if (item.name == kTitle) {
      request.title = item.value;
    } else if (item.name == kStatus) {
      request.status = item.value;
    } else if (item.name == kCut) {
      Status read = readBoolean(item.name, item.value, request.cut);
      if (!read.ok()) return read;
    } else if (item.name == kFile) {
      request.file = item.value;
      hasFile = true;
    }
  }
  // The file is the one required argument. Without the others, title and status stay empty and cut
  // stays false, so the run is shown as finished and complete.
  if (!hasFile) return Status::Error("showOutput needs the output's file (file=...)");
  Status checked = checkPath("the output's file", request.file);
  if (!checked.ok()) return checked;
  return RunnerRequest(std::move(request));
}

}  // namespace

Result<RunnerRequest> parseRunnerRequest(std::string_view text) {
  std::optional<Url> url = Url::parse(text);
  if (!url) return Status::Error("not a URL: \"" + std::string(text) + "\"");
  if (url->scheme() != kRunnerScheme) {
    return Status::Error("not a quoxelrunner request: \"" + std::string(text) + "\"");
  }
  std::vector<QueryItem> query = decodeQuery(url->query().value_or(""));
  // Host names are case-insensitive in URLs.
  const std::string host = url->host();
  auto is = [&host](std::string_view name) {
    // strcasecmp needs text that ends in NUL, which a string_view does not promise, hence the
    // copy.
    return strcasecmp(host.c_str(), std::string(name).c_str()) == 0;
  };
  if (is(kRunApp)) return parseRunApp(query);
  if (is(kAddFolder)) return parseAddFolder(query);
  if (is(kShowOutput)) return parseShowOutput(query);
  return Status::Error("unknown request \"" + host +
                       "\" (expected runApp, addFolder or showOutput)");
}

}  // namespace quoxel
