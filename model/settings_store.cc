/*
 * Carries changes of the shared settings to the suite and tells listeners about those that were
 * stored. Edits go through the locked update functions, and their result passes through
 * announced(), which posts only after a save. Reads use the same update functions with an edit
 * that changes nothing, so they meet the same checks. A suite that did not open is answered with
 * an error before it is used.
 */
#include "model/settings_store.h"

#include "model/shared_setting.h"

namespace quoxel {
namespace {

Status notOpened() {
  return Status::Error("the settings suite " + std::string(kSharedSuiteName) + " cannot be opened");
}

template <typename Record>
Result<std::vector<Record>> readStrictly(DefaultsSuite* suite,
                                         ListEditResult (*update)(DefaultsSuite&,
                                                                  const ListEdit<Record>&)) {
  if (suite == nullptr) return notOpened();
  std::vector<Record> read;
  // The list is copied out, since it is lent to the edit only for the call; returning false leaves
  // the stored list as it is.
  ListEditResult result = update(*suite, [&read](std::vector<Record>& records) {
    read = records;
    return false;  // only reading
  });
  // kKept is the success here, because the edit declined to save; another outcome means the list
  // could not be read, and its status says why.
  if (result.outcome != ListEditOutcome::kKept) return result.status;
  return read;
}

}  // namespace

// Keeps a reference to `platform`, which must therefore outlive the store.
SettingsStore::SettingsStore(Platform& platform)
    : platform_(platform), suite_(platform.defaults.initWithSuiteName(kSharedSuiteName)) {}

SettingsChange SettingsStore::announced(ListEditResult result,
                                        const std::vector<std::string_view>& notifications) {
  SettingsChange change{result.outcome, std::move(result.status), {}};
  if (!change.saved()) return change;
  // A failed post is recorded and the loop goes on, so one failure does not hold back the next
  // notification.
  for (std::string_view notification : notifications) {
    Status posted = platform_.notifications.post(notification);
    if (!posted.ok()) change.notPosted.push_back({notification, posted.message()});
  }
  return change;
}

SettingsChange SettingsStore::editFolders(const ListEdit<FolderModel>& edit) {
  if (!isOpen()) return {ListEditOutcome::kNotSaved, notOpened(), {}};
  return announced(updateFolderList(*suite_, edit), {kFolderDidUpdate});
}

SettingsChange SettingsStore::editActions(const ListEdit<ActionModel>& edit) {
  if (!isOpen()) return {ListEditOutcome::kNotSaved, notOpened(), {}};
  return announced(updateActionList(*suite_, edit), {kActionDidUpdate});
}

Result<std::vector<FolderModel>> SettingsStore::readFolders() {
  return readStrictly<FolderModel>(suite_.get(), updateFolderList);
}

Result<std::vector<ActionModel>> SettingsStore::readActions() {
  return readStrictly<ActionModel>(suite_.get(), updateActionList);
}

SettingsChange SettingsStore::updateValue(std::string_view key,
                                          const DefaultsSuite::ValueChange& change) {
  if (!isOpen()) return {ListEditOutcome::kNotSaved, notOpened(), {}};
  Status status = suite_->updateObject(key, change);
  if (!status.ok()) return {ListEditOutcome::kNotSaved, std::move(status), {}};
  // A change of "folders" posts two notifications in this order; another key posts only
  // kActionDidUpdate.
  if (key == "folders") {
    return announced({ListEditOutcome::kSaved, Status::Ok()}, {kFolderDidUpdate, kActionDidUpdate});
  }
  return announced({ListEditOutcome::kSaved, Status::Ok()}, {kActionDidUpdate});
}

}  // namespace quoxel
