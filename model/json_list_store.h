#ifndef QUOXEL_MODEL_JSON_LIST_STORE_H_
#define QUOXEL_MODEL_JSON_LIST_STORE_H_

#include <functional>
#include <vector>

#include "base/status.h"
#include "model/action_model.h"
#include "model/folder_model.h"
#include "platform/defaults.h"

namespace quoxel {

// The "folders" and "actions" lists as their writer (the host side) edits them. Reading is
// strict where the extension's read falls back to an empty list: a stored value that does not
// decode is an error, so that an edit never replaces records it could not read. The whole list
// is stored as data holding its JSON text. Writers go through SettingsStore
// (model/settings_store.h), which also announces what they changed.

// How an edit of a stored list ended.
enum class ListEditOutcome {
  kSaved,       // the edited list is stored, durably
  kKept,        // the edit chose to keep the stored list; nothing was written
  kRefused,     // an action the edit added or changed is refused by checkActionToStore
  kNameTaken,   // the edit renamed an action to the name another action has
  kUnreadable,  // the stored value is not a list of valid records; nothing was written
  kNotSaved,    // the suite could not be read whole or written; nothing was written
};

struct ListEditResult {
  ListEditOutcome outcome;
  Status status;  // why, for kRefused, kNameTaken, kUnreadable and kNotSaved; Ok otherwise
};

// Given the records stored now, changes them and returns true to store them, or returns false to
// keep the stored list as it is.
template <typename Record>
using ListEdit = std::function<bool(std::vector<Record>&)>;

// Reads the list, lets `edit` change it and stores the result in one step that no other writer
// of the suite, in this process or another, can come between (see DefaultsSuite::updateObject),
// so concurrent edits never lose each other's changes. Nothing stored under the key reads as
// the empty list. `edit` is called at most once, not at all when the stored list cannot be
// read, and must not use the suite.
//
// An action list is stored only when every action the edit added or changed passes
// checkActionToStore (model/action_checks.h) and no action was renamed to the name another
// action has (the command names actions by name); an action that was only switched on or off,
// moved or left alone is not checked again, so a stored action that breaks a newer rule can
// still be disabled, moved or removed.
ListEditResult updateFolderList(DefaultsSuite& suite, const ListEdit<FolderModel>& edit);
ListEditResult updateActionList(DefaultsSuite& suite, const ListEdit<ActionModel>& edit);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_JSON_LIST_STORE_H_
