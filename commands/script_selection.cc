/*
 * Turns the selected URLs into what one script run needs: the list of paths, the environment
 * entries and a temporary file of local paths. A single pass over the selection builds the lists;
 * the file is then written, and the two newline lists are added only if they fit. An entry that
 * cannot be provided is logged and left out, so the caller gets a result either way. The file
 * stays on disk, and its URL goes back in the result.
 */
#include "commands/script_selection.h"

#include "base/argument_limit.h"
#include "base/bytes.h"
#include "base/log_format.h"
#include "base/uuid.h"

namespace quoxel {
namespace {

constexpr char kPathsVariable[] = "QUOXEL_SELECTED_FILE_PATHS";
constexpr char kURIsVariable[] = "QUOXEL_SELECTED_URIS";
constexpr char kCurrentVariable[] = "QUOXEL_CURRENT_URI";
constexpr char kFileVariable[] = "QUOXEL_SELECTION_FILE";

// Sets `name` to `value` when the entry fits in one environment variable; logs that it is left
// out otherwise.
void setIfItFits(Platform& platform, ScriptSelection& selection, std::string name,
                 std::string value) {
  // The 1 is for the "=", since an entry is one "NAME=value" string: QUOXEL_SELECTED_FILE_PATHS
  // with "/w/a\n" asks for 26 + 1 + 5 = 32 bytes.
  if (!fitsInOneArgument(name.size() + 1 + value.size())) {
    platform.log.log(LogLevel::kDebug,
                     formatLogMessage("%@ is left out: the selection is too long for one "
                                      "environment variable; %@ names all of it",
                                      {name, kFileVariable}));
    return;
  }
  selection.environment.emplace_back(std::move(name), std::move(value));
}

std::optional<Url> writeSelectionFile(FileSystem& files, const std::vector<std::string>& paths) {
  std::string text;
  // A POSIX path cannot contain a NUL, so the list splits correctly even when a name holds a
  // newline.
  for (const std::string& path : paths) text.append(path).push_back('\0');
  Url file = files.temporaryDirectory().appendingPathComponent("selection-" + makeUuidString());
  if (!files.createFileAtPath(file.path(), bytesFromText(text), 0600)) return std::nullopt;
  return file;
}

}  // namespace

ScriptSelection prepareScriptSelection(Platform& platform, const std::vector<Url>& selected,
                                       const std::optional<Url>& current) {
  ScriptSelection selection;
  std::vector<std::string> localPaths;
  std::string pathLines;
  std::string uriLines;
  std::size_t joinedLength = 0;
  for (const Url& url : selected) {
    const std::string path = url.path();
    // Length of the paths joined by single spaces, without building the string: "/w/a" and "/w/bc"
    // give 4 + 1 + 5 = 10. This must run before the push_back below, or the first path would count
    // a separator too.
    joinedLength += (selection.paths.empty() ? 0 : 1) + path.size();
    selection.paths.push_back(path);
    if (url.isFileURL()) {
      localPaths.push_back(path);
      pathLines.append(path).push_back('\n');
    }
    uriLines.append(url.absoluteString()).push_back('\n');
  }
  selection.selectionFile = writeSelectionFile(platform.files, localPaths);
  if (selection.selectionFile) {
    selection.environment.emplace_back(kFileVariable, selection.selectionFile->path());
  } else {
    platform.log.log(
        LogLevel::kDebug,
        formatLogMessage("%@ is left out: the private folder cannot hold it", {kFileVariable}));
  }
  setIfItFits(platform, selection, kPathsVariable, std::move(pathLines));
  setIfItFits(platform, selection, kURIsVariable, std::move(uriLines));
  if (current) selection.environment.emplace_back(kCurrentVariable, current->absoluteString());
  selection.argumentLeftOut = !fitsInOneArgument(joinedLength);
  return selection;
}

}  // namespace quoxel
