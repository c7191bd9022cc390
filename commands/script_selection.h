#ifndef QUOXEL_COMMANDS_SCRIPT_SELECTION_H_
#define QUOXEL_COMMANDS_SCRIPT_SELECTION_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/url.h"
#include "platform/platform.h"

namespace quoxel {

// How a script receives the selection. Its arguments are the paths as the action's `arguments`
// say: all joined by spaces in one string (which loses names holding a space and must fit in one
// argument), each its own argument, or one per run. So the script also gets, in its environment,
// the lists file-manager scripts know, always of the whole selection (each entry ends with a
// newline):
// - QUOXEL_SELECTED_FILE_PATHS: the local paths;
// - QUOXEL_SELECTED_URIS: the URIs, percent-encoded, so lossless even for a name with a newline;
// - QUOXEL_CURRENT_URI: the folder the menu was opened on, when there is one;
// - QUOXEL_SELECTION_FILE: a private file (mode 0600) holding every local path followed by a
//   NUL, lossless whatever the size of the selection;
// - QUOXEL_ITEM_PATH (kItemPathVariable): in a run for one item among several, that item's path.
// A list too long for one environment variable is left out (and the log says so); a joined
// argument too long for one argument is left empty, and the script finds the selection in the
// file.
inline constexpr std::string_view kItemPathVariable = "QUOXEL_ITEM_PATH";

struct ScriptSelection {
  std::vector<std::string> paths;  // of every target, in order
  bool argumentLeftOut = false;    // `paths` joined are too long for one argument
  TaskEnvironment environment;
  std::optional<Url> selectionFile;  // to remove once the script has ended
};

// The selection of `selected` (selectionURLs) for a script, with `current` the folder the menu
// was opened on. Writes the selection file.
ScriptSelection prepareScriptSelection(Platform& platform, const std::vector<Url>& selected,
                                       const std::optional<Url>& current);

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_SCRIPT_SELECTION_H_
