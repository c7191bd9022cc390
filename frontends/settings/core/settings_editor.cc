#include "frontends/settings/core/settings_editor.h"

#include <algorithm>
#include <utility>

#include "extension/action_key_equivalent.h"
#include "kit/quoxel_kit.h"
#include "model/action_checks.h"
#include "model/folder_to_watch.h"
#include "model/shared_setting.h"

namespace quoxel::settings {
namespace {

constexpr std::string_view kShowQuoxel = "showQuoxel";
constexpr std::string_view kCollapseContextMenu = "collapseContextMenu";

// What the two lists differ in: how they are stored, and how a record is named.
template <typename Record>
struct List;

template <>
struct List<FolderModel> {
  static constexpr auto edit = &SettingsStore::editFolders;
  // Two records for the same folder share this key, which is why find() has to choose among
  // matches.
  static std::string keyOf(const FolderModel& record) { return record.folder.absoluteString(); }
};

template <>
struct List<ActionModel> {
  static constexpr auto edit = &SettingsStore::editActions;
  static std::string keyOf(const ActionModel& record) { return record.uuid(); }
};

// The record was removed by another program since the window showed it.
Status notThere() { return Status::Error("it is no longer in the list (changed elsewhere)"); }

// Gives a key the same text as List::keyOf(), so the shared templates can take a folder URL or a
// uuid. If the two differed, find() would match nothing.
std::string keyText(const Url& folder) { return folder.absoluteString(); }
const std::string& keyText(const std::string& uuid) { return uuid; }

// The position of the record named `key`, the one nearest to `hint` when several are.
template <typename Record>
std::optional<std::size_t> find(const std::vector<Record>& records, const std::string& key,
                                std::size_t hint = 0) {
  std::optional<std::size_t> found;
  // Positions are unsigned: taking the smaller from the larger avoids wrapping below zero.
  auto distance = [hint](std::size_t at) { return at > hint ? at - hint : hint - at; };
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (List<Record>::keyOf(records[i]) != key) continue;
    // The strict comparison keeps the earlier of two equally near matches. With matches at 1 and
    // 4, hint 3 gives 4, the default hint 0 gives 1, and a hint of records.size() gives the last
    // match.
    if (!found || distance(i) < distance(*found)) found = i;
  }
  return found;
}

template <typename Record>
void insertAt(std::vector<Record>& records, Record record, std::size_t index) {
  // Past the end means at the end: index 9 in a list of 3 becomes 3. An undo step may hold such an
  // index after the list has shrunk.
  index = std::min(index, records.size());
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
}

// The index must be in range, as nothing checks it here; callers pass what find() just returned.
template <typename Record>
Record takeAt(std::vector<Record>& records, std::size_t index) {
  Record record = std::move(records[index]);
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
  return record;
}

// The list as an edit reads it (strictly, under the writers' lock); nullopt, with the reason
// added to `error`, when it cannot be read so.
template <typename Record>
std::optional<std::vector<Record>> readStrictly(Result<std::vector<Record>> read,
                                                std::string& error) {
  if (read.ok()) return std::move(read).value();
  if (!error.empty()) error += "\n";
  error += read.status().message();
  return std::nullopt;
}

}  // namespace

SettingsEditor::SettingsEditor(Platform& platform, ProgramChecks& programs)
    : platform_(platform), programs_(programs), store_(platform) {
  reload();
}

bool SettingsEditor::reload() {
  SettingsSnapshot next;
  SharedSettings& settings = SharedSettings::of(platform_);
  if (!store_.isOpen()) {
    next.readError = "the settings suite " + std::string(kSharedSuiteName) + " cannot be opened";
  } else {
    std::string error;
    auto folders = readStrictly(store_.readFolders(), error);
    auto actions = readStrictly(store_.readActions(), error);
    // What cannot be read strictly shows as the extension reads it.
    next.folders = folders ? std::move(*folders) : settings.folders().value();
    next.actions = actions ? std::move(*actions) : settings.actions().value();
    if (!error.empty()) next.readError = std::move(error);
  }
  next.showQuoxel = settings.showQuoxel().value();
  next.collapseContextMenu = settings.collapseContextMenu().value();
  if (next == snapshot_) return false;
  snapshot_ = std::move(next);
  return true;
}

EditResult SettingsEditor::finish(const SettingsChange& change, const Status& kept) {
  EditResult result{change.saved(), change.outcome == ListEditOutcome::kKept
                                        ? kept.message()
                                        : change.status.message()};
  for (const SettingsChange::NotPosted& missed : change.notPosted) {
    result.message +=
        (result.message.empty() ? "" : "; ") +
        std::string("the change is saved, but running file managers were not told (") +
        std::string(missed.notification) + "): " + missed.reason;
  }
  reload();
  return result;
}

template <typename Record>
EditResult SettingsEditor::edit(const Change<Record>& change) {
  Status refused = Status::Ok();
  SettingsChange result = (store_.*List<Record>::edit)([&](std::vector<Record>& records) {
    refused = change(records);
    return refused.ok();
  });
  return finish(result, refused);
}

// An unsaved edit leaves no step. The steps rely on this: some dereference optionals that are
// filled in only when the change finds its record.
EditResult SettingsEditor::remember(EditResult result, Step undo) {
  if (result.saved) undoSteps_.push_back(std::move(undo));
  return result;
}

EditResult SettingsEditor::undo() {
  if (undoSteps_.empty()) return {false, "there is nothing to undo"};
  // The step leaves the stack before it runs, so one that fails is not offered again. Steps end in
  // edit() or finish() without remember(), so an undo cannot itself be undone.
  Step step = std::move(undoSteps_.back());
  undoSteps_.pop_back();
  return step();
}

bool SettingsEditor::folderExists(const FolderModel& folder) const {
  return platform_.files.fileExistsAtPath(folder.folder.path());
}

// ---- what both lists share

template <typename Record>
EditResult SettingsEditor::insert(const Record& record, std::size_t index) {
  // Refuses a key that is present, so undoing a removal after the record was added again elsewhere
  // makes no duplicate.
  return edit<Record>([&](std::vector<Record>& records) {
    if (find(records, List<Record>::keyOf(record))) {
      return Status::Error("it is in the list again");
    }
    insertAt(records, record, index);
    return Status::Ok();
  });
}

template <typename Record, typename Key>
EditResult SettingsEditor::remove(const Key& key) {
  // Both are filled in by the change for the undo step, which puts the record back at its former
  // place. index is the position in the stored list, which may differ from what the snapshot
  // showed.
  std::optional<Record> removed;
  std::size_t index = 0;
  EditResult result = edit<Record>([&](std::vector<Record>& records) {
    std::optional<std::size_t> at = find(records, keyText(key));
    if (!at) return notThere();
    index = *at;
    removed = takeAt(records, index);
    return Status::Ok();
  });
  return remember(result, [this, removed, index] { return insert<Record>(*removed, index); });
}

template <typename Record, typename Key>
EditResult SettingsEditor::setEnabled(const Key& key, bool isEnabled) {
  // One lambda serves both the change and its undo: the change passes former to get the earlier
  // value, the undo passes null. It holds the key as its own string because the undo step outlives
  // the caller's.
  auto set = [this, key = std::string(keyText(key))](bool value, bool* former) {
    return edit<Record>([&](std::vector<Record>& records) {
      std::optional<std::size_t> at = find(records, key);
      if (!at) return notThere();
      if (former != nullptr) *former = records[*at].isEnabled;
      records[*at].isEnabled = value;
      return Status::Ok();
    });
  };
  // Starts equal to the wanted value, so a missing record, which leaves it untouched, takes the
  // same early return as a switch already in that state.
  bool was = isEnabled;
  EditResult result = set(isEnabled, &was);
  if (was == isEnabled) return result;  // nothing to take back
  return remember(result, [set, was] { return set(was, nullptr); });
}

template <typename Record, typename Key>
EditResult SettingsEditor::move(const Key& key, std::size_t index) {
  auto move = [this, key = std::string(keyText(key))](std::size_t to, std::size_t* former) {
    return edit<Record>([&](std::vector<Record>& records) {
      std::optional<std::size_t> at = find(records, key);
      if (!at) return notThere();
      if (former != nullptr) *former = *at;
      // The record is taken out first, so to is its final index: moving A from 0 to 2 in A B C D
      // gives B C A D, and moving it back to 0 restores the order.
      insertAt(records, takeAt(records, *at), to);
      return Status::Ok();
    });
  };
  // Equal to the target at the start, so a record that was not found, or was there already, adds
  // no undo step.
  std::size_t from = index;
  EditResult result = move(index, &from);
  if (from == index) return result;
  return remember(result, [move, from] { return move(from, nullptr); });
}

// ---- folders

EditResult SettingsEditor::addFolders(const std::vector<std::string>& paths) {
  // The paths are resolved before the list is touched: one unusable path refuses the whole batch
  // and nothing is written.
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    Result<std::string> folder = folderPathToWatch(platform_.files, path);
    if (!folder.ok()) return {false, folder.status().message()};
    folders.push_back(std::move(folder).value());
  }
  std::vector<std::string> added;
  EditResult result = edit<FolderModel>([&](std::vector<FolderModel>& records) {
    for (const std::string& folder : folders) {
      // The key is read from the last record, where a successful append puts it. Folders that are
      // not appended are skipped, and the change is refused only when none was added.
      if (appendFolderRecord(records, folder, true)) {
        added.push_back(List<FolderModel>::keyOf(records.back()));
      }
    }
    if (added.empty()) return Status::Error("every folder chosen is in the list already");
    return Status::Ok();
  });
  return remember(result, [this, added] {
    return edit<FolderModel>([&added](std::vector<FolderModel>& records) {
      for (const std::string& key : added) {
        // The hint past the end picks the last match, so an earlier record of the same folder
        // would be left alone. A folder that is already gone is passed over without an error.
        if (auto at = find(records, key, records.size())) takeAt(records, *at);
      }
      return Status::Ok();
    });
  });
}

EditResult SettingsEditor::removeFolder(const Url& folder) { return remove<FolderModel>(folder); }

EditResult SettingsEditor::setFolderEnabled(const Url& folder, bool isEnabled) {
  return setEnabled<FolderModel>(folder, isEnabled);
}

EditResult SettingsEditor::moveFolder(const Url& folder, std::size_t index) {
  return move<FolderModel>(folder, index);
}

// ---- actions

EditResult SettingsEditor::withWarnings(EditResult result, const ActionModel& action) {
  if (!result.saved) return result;
  std::vector<std::string> warnings = actionWarnings(action, programs_);
  if (warnings.empty()) return result;
  std::string text = "“" + action.name + "” is saved, but cannot run now: ";
  for (std::size_t i = 0; i < warnings.size(); ++i) text += (i > 0 ? "; " : "") + warnings[i];
  result.message = result.message.empty() ? text : text + "; " + result.message;
  return result;
}

EditResult SettingsEditor::addAction(const ActionModel& action) {
  EditResult result = insert<ActionModel>(action, snapshot_.actions.size() + 1);
  result = withWarnings(std::move(result), action);
  // The first script action brings what every script action runs through.
  if (result.saved && action.actionType() == ActionType::script) {
    if (std::optional<std::string> installed = QuoxelKit::installRunnerIfMissing(platform_))
      result.message += (result.message.empty() ? "" : " ") + *installed;
  }
  return remember(result, [this, uuid = action.uuid()] {
    return edit<ActionModel>([&uuid](std::vector<ActionModel>& actions) {
      if (auto at = find(actions, uuid)) takeAt(actions, *at);
      return Status::Ok();
    });
  });
}

EditResult SettingsEditor::replaceAction(const ActionModel& action) {
  auto replace = [this](const ActionModel& record, std::optional<ActionModel>* former) {
    return edit<ActionModel>([&](std::vector<ActionModel>& actions) {
      std::optional<std::size_t> at = find(actions, record.uuid());
      if (!at) return notThere();
      if (former != nullptr) *former = actions[*at];
      actions[*at] = record;
      return Status::Ok();
    });
  };
  std::optional<ActionModel> former;
  EditResult result = withWarnings(replace(action, &former), action);
  return remember(result, [replace, former] { return replace(*former, nullptr); });
}

EditResult SettingsEditor::removeAction(const std::string& uuid) {
  return remove<ActionModel>(uuid);
}

EditResult SettingsEditor::setActionEnabled(const std::string& uuid, bool isEnabled) {
  return setEnabled<ActionModel>(uuid, isEnabled);
}

EditResult SettingsEditor::moveAction(const std::string& uuid, std::size_t index) {
  return move<ActionModel>(uuid, index);
}

EditResult SettingsEditor::importActions(const std::vector<ActionModel>& actions,
                                         std::vector<ImportChange>& changes) {
  std::vector<std::string> added;
  std::vector<ActionModel> replaced;  // the records the import updated, as they were
  EditResult result = edit<ActionModel>([&](std::vector<ActionModel>& records) {
    const std::vector<ActionModel> before = records;
    changes.clear();
    for (const ActionModel& action : actions) changes.push_back(mergeImported(records, action));
    added.clear();
    replaced.clear();
    for (const ActionModel& record : records) {
      std::optional<std::size_t> at = find(before, record.uuid());
      if (!at) {
        added.push_back(record.uuid());
      } else if (before[*at] != record) {
        replaced.push_back(before[*at]);
      }
    }
    if (added.empty() && replaced.empty()) {
      return Status::Error("every action chosen is imported already");
    }
    return Status::Ok();
  });
  if (!result.saved) changes.clear();
  const bool anyScript = std::any_of(actions.begin(), actions.end(), [](const ActionModel& action) {
    return action.actionType() == ActionType::script;
  });
  if (result.saved && anyScript) {
    if (std::optional<std::string> installed = QuoxelKit::installRunnerIfMissing(platform_))
      result.message += (result.message.empty() ? "" : " ") + *installed;
  }
  // Undo: the records the import added go, those it updated return to what they were.
  return remember(result, [this, added, replaced] {
    return edit<ActionModel>([&](std::vector<ActionModel>& actions) {
      for (const std::string& uuid : added) {
        if (auto at = find(actions, uuid)) takeAt(actions, *at);
      }
      for (const ActionModel& former : replaced) {
        if (auto at = find(actions, former.uuid())) actions[*at] = former;
      }
      return Status::Ok();
    });
  });
}

// ---- options

EditResult SettingsEditor::setOption(std::string_view key, bool value) {
  // Stores `next` under the key (nullopt: removes it); `former` gets what was stored there.
  auto store = [this, key = std::string(key)](std::optional<PlistValue> next,
                                              std::optional<PlistValue>* former) {
    SettingsChange change = store_.updateValue(
        key, [&](const std::optional<PlistValue>& stored) -> Result<std::optional<PlistValue>> {
          if (former != nullptr) *former = stored;
          return next;
        });
    return finish(change, Status::Ok());
  };
  std::optional<PlistValue> was;
  EditResult result = store(PlistValue(value), &was);
  return remember(result, [store, was] { return store(was, nullptr); });
}

EditResult SettingsEditor::setShowQuoxel(bool value) { return setOption(kShowQuoxel, value); }

EditResult SettingsEditor::setCollapseContextMenu(bool value) {
  return setOption(kCollapseContextMenu, value);
}

std::vector<std::string> actionKeyEquivalents(const std::vector<ActionModel>& actions) {
  std::vector<std::string> keys;
  std::size_t enabled = 0;
  for (const ActionModel& action : actions) {
    // The counter advances for enabled actions only: enabled, disabled, enabled gives the key for
    // index 0, an empty string and the key for index 1. The result has one entry per action, so
    // callers can index both lists alike.
    keys.push_back(action.isEnabled ? actionKeyEquivalent(enabled++) : "");
  }
  return keys;
}

}  // namespace quoxel::settings
