#include <optional>
#include <string>
#include <vector>

#include "actions/chosen_action.h"
#include "actions/error_alert.h"
#include "actions/run_script.h"
#include "actions/script_selection.h"
#include "extension/quoxel_sync.h"

namespace quoxel {

void QuoxelSync::openScript(const MenuItem& sender, CommandCompletion done) {
  Result<ActionModel> chosen = chosenAction(platform_, sender);
  if (!chosen.ok()) return complete(done, chosen.status().message());
  const ActionModel& action = chosen.value();
  const std::string quotedName = "\"" + action.name + "\"";
  if (isRelativeShellPath(action.shell)) {
    const std::string failure = "The shell of " + quotedName + ", \"" + action.shell +
                                "\", is a relative path; nothing was run. Give its absolute path "
                                "or a program name.";
    reportCommandFailure(platform_, failure);
    return complete(done, failure);
  }
  std::optional<Url> scriptFile = writeScriptFile(platform_, action.name, action.script);
  if (!scriptFile) {
    // The runner would run whatever file sits at that path, or none, and report success.
    const std::string failure = "The script of " + quotedName + " could not be written to " +
                                platform_.files.temporaryDirectory().path() + "; nothing was run.";
    showErrorAlert(platform_, failure);
    return complete(done, failure);
  }
  // Scripts get the whole selection, also items outside the watched folders.
  std::vector<Url> selected = selectionURLs();
  ScriptSelection selection =
      prepareScriptSelection(platform_, selected, platform_.finder.targetedURL());
  if (selection.argumentLeftOut) {
    if (!selection.selectionFile) {
      const std::string failure = "The " + std::to_string(selected.size()) +
                                  " selected items are too many to hand to " + quotedName +
                                  "; nothing was run.";
      reportCommandFailure(platform_, failure);
      return complete(done, failure);
    }
    showErrorAlert(platform_, "The " + std::to_string(selected.size()) +
                                  " selected items are too many for one argument: " + quotedName +
                                  " gets an empty argument and finds them all in the file named "
                                  "by QUOXEL_SELECTION_FILE.");
  }
  FileManager& files = platform_.files;
  runScript(platform_, ScriptRun{action.name, selected.size()}, *scriptFile, action.shell,
            selection.argumentPaths, std::move(selection.environment),
            [&files, selectionFile = selection.selectionFile,
             done = std::move(done)](std::optional<std::string> failure) {
              if (selectionFile) files.removeItemAtURL(*selectionFile);
              complete(done, std::move(failure));
            });
}

}  // namespace quoxel
