#ifndef QUOXEL_MODEL_ACTION_CHECKS_H_
#define QUOXEL_MODEL_ACTION_CHECKS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "model/action_model.h"
#include "platform/program_checks.h"

namespace quoxel {

// What the writers of the "actions" list (the command, the settings window, the runner) accept,
// one rule for all of them. An action is refused when it can never run or would not be stored as
// given; it is stored with warnings when it cannot run now but may later (a program still to be
// installed, a script still to be mended).

// The longest name and script, in bytes, an action is stored with: far beyond any menu title
// or hand-written script, small enough that a list of thousands stays quick to read.
inline constexpr std::size_t kMaxActionNameBytes = 1024;
inline constexpr std::size_t kMaxActionScriptBytes = 1024 * 1024;

// Ok, or why `action` is refused, for people:
// - its name, shell, script, application path, submenu, description or a condition is not UTF-8;
// - its name, description or submenu is longer than kMaxActionNameBytes, its script longer than
//   kMaxActionScriptBytes;
// - its submenu has an empty title ("", "/Images", "Images//Convert");
// - a condition is malformed: a content type not written as type/subtype, an empty pattern, a
//   negative number of items or a least number above the most, a required program that is
//   empty or a relative path with a slash;
// - its shortcut is not a GTK accelerator with a key a shortcut can use (parseKeyboardShortcut);
// - arguments other than "joined", "separate" or "perItem", or any on an application action;
// - a script action whose shell is empty, or a relative path with a slash ("bin/sh", which
//   would name another program wherever it is started: isRelativeShellPath).
Status checkActionToStore(const ActionModel& action);

// Why `action` cannot run now, one sentence for people each, empty when nothing is known
// against it: an application action without an application, or whose application cannot be
// started; a script action whose shell cannot be found, or whose script the shell reports a
// syntax error in; a shortcut that is one of the file managers' standard keys
// (fileManagerCommandOn). Starts a process for the syntax check (see ProgramChecks); a refused
// action gets no warnings beyond its refusal.
std::vector<std::string> actionWarnings(const ActionModel& action, ProgramChecks& programs);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_ACTION_CHECKS_H_
