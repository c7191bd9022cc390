#ifndef QUOXEL_MODEL_SETTINGS_STORE_H_
#define QUOXEL_MODEL_SETTINGS_STORE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_list_store.h"
#include "platform/defaults.h"
#include "platform/platform.h"

namespace quoxel {

// How a change of the shared settings ended.
struct SettingsChange {
  ListEditOutcome outcome;
  Status status;  // why nothing was stored; Ok for kSaved and kKept
  // Saved: each notification that could not be posted, with the reason, in posting order. The
  // change stands; running extensions see it at their next read.
  struct NotPosted {
    std::string_view notification;
    std::string reason;
  };
  std::vector<NotPosted> notPosted;

  bool saved() const { return outcome == ListEditOutcome::kSaved; }
};

// The shared suite as its writers (the command, the settings window, the runner) change it:
// each change is checked and made in one locked step (json_list_store.h), then announced, so that
// every writer stores by the same rules and running extensions hear of every change. Not
// thread-safe: one thread uses an instance.
class SettingsStore {
 public:
  // Opens the suite kSharedSuiteName of `platform`; every change of a suite that cannot be opened
  // ends kNotSaved.
  explicit SettingsStore(Platform& platform);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool isOpen() const { return suite_ != nullptr; }

  // One locked edit of a list (see updateFolderList, updateActionList); a saved edit is announced
  // with FolderDidUpdate or ActionDidUpdate.
  SettingsChange editFolders(const ListEdit<FolderModel>& edit);
  SettingsChange editActions(const ListEdit<ActionModel>& edit);

  // The list as an edit reads it, strictly and under the writers' lock; why not when it cannot.
  Result<std::vector<FolderModel>> readFolders();
  Result<std::vector<ActionModel>> readActions();

  // Changes the value under `key` in one locked step (DefaultsSuite::updateObject; any failure
  // ends kNotSaved) and announces it: any value may change the menus (ActionDidUpdate), and
  // "folders" also the watched folders (FolderDidUpdate first).
  SettingsChange updateValue(std::string_view key, const DefaultsSuite::ValueChange& change);

 private:
  // Posts `notifications` for a saved change.
  SettingsChange announced(ListEditResult result,
                           const std::vector<std::string_view>& notifications);

  Platform& platform_;
  std::unique_ptr<DefaultsSuite> suite_;
};

}  // namespace quoxel

#endif  // QUOXEL_MODEL_SETTINGS_STORE_H_
