#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/chosen_action.h"
#include "commands/error_alert.h"
#include "commands/menu_commands.h"
#include "commands/run_script.h"
#include "commands/script_selection.h"
#include "extension/quoxel_sync.h"

namespace quoxel {
namespace {

std::string joinedWithSpaces(const std::vector<std::string>& paths) {
  std::string joined;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(paths[i]);
  }
  return joined;
}

// What every run of a script for one item among several shares.
struct PerItemRuns {
  std::string actionName;
  ScriptRunPlace place;
  Url scriptFile;
  std::string shell;
  std::vector<std::string> paths;
  TaskEnvironment environment;
};

// Runs the script for `runs->paths[next]` and, once it has succeeded, for the items after it,
// one after the other. A failure (a stopped run too) ends the sequence, naming its item.
void runFrom(Platform& platform, const std::shared_ptr<const PerItemRuns>& runs, std::size_t next,
             CommandCompletion done) {
  if (next == runs->paths.size()) return complete(done, std::nullopt);
  const std::string& path = runs->paths[next];
  TaskEnvironment environment = runs->environment;
  environment.emplace_back(std::string(kItemPathVariable), path);
  runScript(platform, ScriptRun{runs->actionName, runs->paths.size(), path, runs->place},
            runs->scriptFile, runs->shell, {path}, std::move(environment),
            [&platform, runs, next, done = std::move(done)](std::optional<std::string> failure) {
              if (failure) return complete(done, runs->paths[next] + ": " + *failure);
              runFrom(platform, runs, next + 1, done);
            });
}

}  // namespace

void openScript(QuoxelSync& sync, const MenuItem& sender, const MenuContext& context,
                CommandCompletion done) {
  Platform& platform = sync.platform();
  Result<ActionModel> chosen = chosenAction(platform, sender);
  if (!chosen.ok()) return complete(done, chosen.status().message());
  const ActionModel& action = chosen.value();
  const std::string quotedName = "\"" + action.name + "\"";
  if (isRelativeShellPath(action.shell)) {
    const std::string failure = "The shell of " + quotedName + ", \"" + action.shell +
                                "\", is a relative path; nothing was run. Give its absolute path "
                                "or a program name.";
    reportCommandFailure(platform, failure);
    return complete(done, failure);
  }
  std::optional<Url> scriptFile = writeScriptFile(platform, action.name, action.script);
  if (!scriptFile) {
    // The runner would run whatever file sits at that path, or none, and report success.
    const std::string failure = "The script of " + quotedName + " could not be written to " +
                                platform.files.temporaryDirectory().path() + "; nothing was run.";
    showErrorAlert(platform, failure);
    return complete(done, failure);
  }
  // Scripts get the whole selection, also items outside the watched folders.
  std::vector<Url> selected = sync.selectionURLs(context);
  ScriptSelection selection = prepareScriptSelection(platform, selected, context.targetedURL);
  // A record whose "arguments" no check has seen may hold anything; such a value runs as the
  // default.
  const ScriptArguments mode =
      scriptArgumentsFrom(action.arguments).value_or(ScriptArguments::joined);
  if (mode == ScriptArguments::joined && selection.argumentLeftOut) {
    if (!selection.selectionFile) {
      const std::string failure = "The " + std::to_string(selected.size()) +
                                  " selected items are too many to hand to " + quotedName +
                                  "; nothing was run.";
      reportCommandFailure(platform, failure);
      return complete(done, failure);
    }
    showErrorAlert(platform, "The " + std::to_string(selected.size()) +
                                 " selected items are too many for one argument: " + quotedName +
                                 " gets an empty argument and finds them all in the file named "
                                 "by QUOXEL_SELECTION_FILE.");
  }
  // Likewise for "runIn".
  const ScriptRunPlace place =
      scriptRunPlaceFrom(action.runIn).value_or(ScriptRunPlace::background);
  FileSystem& files = platform.files;
  CommandCompletion finished = [&files, selectionFile = selection.selectionFile,
                                done = std::move(done)](std::optional<std::string> failure) {
    if (selectionFile) files.removeItemAtURL(*selectionFile);
    complete(done, std::move(failure));
  };
  if (mode == ScriptArguments::perItem) {
    auto runs = std::make_shared<const PerItemRuns>(
        PerItemRuns{action.name, place, *scriptFile, action.shell, std::move(selection.paths),
                    std::move(selection.environment)});
    return runFrom(platform, runs, 0, std::move(finished));
  }
  std::vector<std::string> arguments = std::move(selection.paths);
  if (mode == ScriptArguments::joined) {
    arguments = {selection.argumentLeftOut ? std::string() : joinedWithSpaces(arguments)};
  }
  runScript(platform, ScriptRun{action.name, selected.size(), {}, place}, *scriptFile, action.shell,
            std::move(arguments), std::move(selection.environment), std::move(finished));
}

}  // namespace quoxel
