#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_SETTINGS_EDITOR_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_SETTINGS_EDITOR_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importers/found_action.h"
#include "model/action_model.h"
#include "model/folder_model.h"
#include "model/settings_store.h"
#include "platform/defaults.h"
#include "platform/platform.h"
#include "platform/program_checks.h"

namespace quoxel::settings {

// The shared settings as the settings window shows them.
struct SettingsSnapshot {
  std::vector<FolderModel> folders;
  std::vector<ActionModel> actions;
  bool showQuoxel = true;
  bool collapseContextMenu = false;
  // Why the stored settings cannot be read as their writer must read them; while set, edits of
  // what cannot be read fail and nothing unreadable is ever overwritten.
  std::optional<std::string> readError;

  friend bool operator==(const SettingsSnapshot&, const SettingsSnapshot&) = default;
};

// How an edit ended.
struct EditResult {
  bool saved = false;
  // Not saved: why, for people. Saved: what the user should still know (the running file
  // managers could not be told), or "".
  std::string message;
};

// The settings window's model, below the widgets: the stored lists and options, and every change
// the window makes. A change is one change of the settings store (model/settings_store.h, as the
// command and the runner change the settings: checked, read strictly, changed and stored in one
// step no other writer comes between, and announced), followed by a reload. Folders are named by
// their URL, actions by their uuid; each edit finds its record in the list stored at that moment,
// so changes made elsewhere meanwhile are kept. Not thread-safe: one thread (the window's) uses it.
class SettingsEditor {
 public:
  // `programs` tells what a stored action cannot run now (model/action_checks.h).
  SettingsEditor(Platform& platform, ProgramChecks& programs);
  SettingsEditor(const SettingsEditor&) = delete;
  SettingsEditor& operator=(const SettingsEditor&) = delete;

  const SettingsSnapshot& snapshot() const { return snapshot_; }

  // Reads the settings again, as an edit would (under the writers' lock). True when the
  // snapshot changed. A list that cannot be read strictly shows as the extension reads it and
  // sets readError.
  bool reload();

  // Folders. `paths` are absolute folder paths, stored by the list's one rule (folder_to_watch.h);
  // those already in the list are skipped; one that is not a folder fails the whole edit.
  EditResult addFolders(const std::vector<std::string>& paths);
  EditResult removeFolder(const Url& folder);
  EditResult setFolderEnabled(const Url& folder, bool isEnabled);
  // Moves the folder to `index` of the list that results (clamped to its end).
  EditResult moveFolder(const Url& folder, std::size_t index);

  // Actions. An action the store refuses (checkActionToStore, or a rename to the name another
  // action has: json_list_store.h) is not saved, with the reason;
  // a saved one's message says what it cannot run now ("“NAME” is saved, but cannot run now:
  // WARNING; WARNING", from actionWarnings) before anything else it has to say.
  EditResult addAction(const ActionModel& action);
  // Stores `action` in place of the record with its uuid.
  EditResult replaceAction(const ActionModel& action);
  EditResult removeAction(const std::string& uuid);
  EditResult setActionEnabled(const std::string& uuid, bool isEnabled);
  EditResult moveAction(const std::string& uuid, std::size_t index);
  // Imports records made from other file managers' action files (importers/found_action.h) in
  // one change: a record imported before from the same format, file and id is updated in place,
  // or kept when nothing differs; the others are appended. `changes` gets what happened to each,
  // in order (left empty when nothing is saved). Undo takes the whole import back.
  EditResult importActions(const std::vector<ActionModel>& actions,
                           std::vector<ImportChange>& changes);

  // The two options ("showQuoxel", "collapseContextMenu"), stored as property-list booleans.
  EditResult setShowQuoxel(bool value);
  EditResult setCollapseContextMenu(bool value);

  // Takes back the last change made here that is not undone yet, as a change of its own: a
  // removed record returns to its place (unless an equal one is there again), a moved one to its
  // former position, a switch to its former state, an added record goes. Changes made elsewhere
  // are kept.
  bool canUndo() const { return !undoSteps_.empty(); }
  EditResult undo();

  // Whether the folder is still there (a folder that no longer exists is marked).
  bool folderExists(const FolderModel& folder) const;

 private:
  // Changes the stored list; returns Ok to store it, or why not (nothing is stored).
  template <typename Record>
  using Change = std::function<Status(std::vector<Record>&)>;
  using Step = std::function<EditResult()>;

  // One locked edit of the folder or action list, announced and followed by a reload.
  template <typename Record>
  EditResult edit(const Change<Record>& change);
  // The edits both lists share; a folder is named by its URL, an action by its uuid.
  template <typename Record>
  EditResult insert(const Record& record, std::size_t index);
  template <typename Record, typename Key>
  EditResult remove(const Key& key);
  template <typename Record, typename Key>
  EditResult setEnabled(const Key& key, bool isEnabled);
  template <typename Record, typename Key>
  EditResult move(const Key& key, std::size_t index);

  EditResult setOption(std::string_view key, bool value);
  // Ends a change: reads the settings again and says how it ended (`kept`: why the edit kept
  // the list).
  EditResult finish(const SettingsChange& change, const Status& kept);
  // `result` with the warnings of a saved `action` added to its message.
  EditResult withWarnings(EditResult result, const ActionModel& action);
  // Remembers how to take back a saved change.
  EditResult remember(EditResult result, Step undo);

  Platform& platform_;
  ProgramChecks& programs_;
  SettingsStore store_;
  SettingsSnapshot snapshot_;
  std::vector<Step> undoSteps_;
};

// The key equivalent the menus give each action ("1".."9" in order among the enabled actions),
// "" for a disabled action or one past the ninth.
std::vector<std::string> actionKeyEquivalents(const std::vector<ActionModel>& actions);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_SETTINGS_EDITOR_H_
