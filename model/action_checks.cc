#include "model/action_checks.h"

#include "model/json_fields.h"

namespace quoxel {
namespace {

std::string tooLong(std::string_view what, std::size_t size, std::size_t limit) {
  return std::string(what) + " is " + std::to_string(size) + " bytes long; at most " +
         std::to_string(limit) + " are stored";
}

}  // namespace

Status checkActionToStore(const ActionModel& action) {
  const std::string_view applicationPath =
      action.applicationPath ? std::string_view(*action.applicationPath) : std::string_view();
  for (std::string_view text : {std::string_view(action.name), std::string_view(action.shell),
                                std::string_view(action.script), applicationPath}) {
    if (!json::isUtf8(text)) return Status::Error("names, paths, shells and scripts must be UTF-8");
  }
  if (action.name.size() > kMaxActionNameBytes) {
    return Status::Error(tooLong("the name", action.name.size(), kMaxActionNameBytes));
  }
  if (action.script.size() > kMaxActionScriptBytes) {
    return Status::Error(tooLong("the script", action.script.size(), kMaxActionScriptBytes));
  }
  if (action.actionType() == ActionType::script) {
    if (action.shell.empty()) return Status::Error("a script action needs a shell");
    if (isRelativeShellPath(action.shell)) {
      return Status::Error("the shell must be an absolute path or a program name, not " +
                           action.shell);
    }
  }
  return Status::Ok();
}

std::vector<std::string> actionWarnings(const ActionModel& action, ProgramChecks& programs) {
  if (!checkActionToStore(action).ok()) return {};
  std::vector<std::string> warnings;
  if (action.actionType() == ActionType::application) {
    if (!action.applicationPath || action.applicationPath->empty()) {
      warnings.push_back("no application is chosen");
    } else if (Status startable = programs.checkApplication(*action.applicationPath);
               !startable.ok()) {
      warnings.push_back(startable.message());
    }
    return warnings;
  }
  if (Status shell = programs.checkShell(action.shell); !shell.ok()) {
    warnings.push_back(shell.message());
  } else if (auto error = programs.checkScriptSyntax(action.shell, action.script)) {
    warnings.push_back("the script has a syntax error: " + *error);
  }
  return warnings;
}

}  // namespace quoxel
