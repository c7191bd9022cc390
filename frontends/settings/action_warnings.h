#ifndef QUOXEL_FRONTENDS_SETTINGS_ACTION_WARNINGS_H_
#define QUOXEL_FRONTENDS_SETTINGS_ACTION_WARNINGS_H_

#include <functional>
#include <string>

#include "model/action_model.h"

namespace quoxel::settings {

// Why a stored action cannot run now, as its row in the window shows it. The rule is the one of
// the writers of the actions list; these are the window's calls into it, kept apart so that the
// list asks only here.

// The program the action names cannot be started, said for people, or "": an application action
// whose application cannot be started, a script action whose shell cannot be found. Quick (it
// looks at files, starts nothing).
std::string missingProgram(const ActionModel& action);

// Whether the script's syntax is checked by checkScriptSyntax: for sh, dash and bash, whose -n
// only parses.
bool hasSyntaxCheck(const std::string& shell);

// Calls `done` on the main thread with the syntax error `shell -n` reports for `script` (given
// on its standard input: the script is parsed, never run), or "" when it reports none, cannot be
// run or takes longer than a few seconds. Must be called on the main thread.
void checkScriptSyntax(const std::string& shell, const std::string& script,
                       std::function<void(std::string error)> done);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ACTION_WARNINGS_H_
