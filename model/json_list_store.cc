#include "model/json_list_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/action_checks.h"
#include "model/json_lists.h"

namespace quoxel {
namespace {

// Only an absent value counts as an empty list; data that fails to decode and values of another
// type give an error, so the edit is never run on them.
template <typename Record, typename Decode>
Result<std::vector<Record>> decodeForEdit(const std::optional<PlistValue>& stored,
                                          std::string_view key, Decode decode) {
  if (!stored) return std::vector<Record>();
  if (const PlistData* data = stored->get<PlistData>()) {
    if (auto records = decode(textView(*data->bytes))) return std::move(*records);
    return Status::Error("the stored \"" + std::string(key) +
                         "\" list cannot be read (not a JSON array of valid records); "
                         "it was left unchanged");
  }
  return Status::Error("the stored \"" + std::string(key) +
                       "\" value is not JSON data; it was left unchanged");
}

// Whether `edited` is `stored`, switched on or off at most.
bool isOnlySwitched(const ActionModel& stored, const ActionModel& edited) {
  if (stored == edited) return true;
  if (stored.isEnabled == edited.isEnabled) return false;
  ActionModel switched = stored;
  switched.isEnabled = edited.isEnabled;
  return switched == edited;
}

// Why `edited` may not replace `stored`: nullopt when it may.
std::optional<ListEditResult> refusal(const std::vector<FolderModel>&,
                                      const std::vector<FolderModel>&) {
  return std::nullopt;
}

std::optional<ListEditResult> refusal(const std::vector<ActionModel>& stored,
                                      const std::vector<ActionModel>& edited) {
  std::unordered_map<std::string_view, const ActionModel*> storedByUuid;
  for (const ActionModel& action : stored) storedByUuid.emplace(action.uuid(), &action);
  std::unordered_map<std::string_view, std::size_t> namesInUse;
  for (const ActionModel& action : edited) ++namesInUse[action.name];
  for (const ActionModel& action : edited) {
    auto found = storedByUuid.find(action.uuid());
    const ActionModel* before = found == storedByUuid.end() ? nullptr : found->second;
    if (before != nullptr && isOnlySwitched(*before, action)) continue;
    if (Status refused = checkActionToStore(action); !refused.ok()) {
      return ListEditResult{ListEditOutcome::kRefused, refused};
    }
  }
  for (const ActionModel& action : edited) {
    auto found = storedByUuid.find(action.uuid());
    if (found == storedByUuid.end() || found->second->name == action.name) continue;
    if (namesInUse[action.name] > 1) {
      return ListEditResult{
          ListEditOutcome::kNameTaken,
          Status::Error("another action is named " + action.name + "; choose another name")};
    }
  }
  return std::nullopt;
}

template <typename Record, typename Decode, typename Encode>
ListEditResult updateList(DefaultsSuite& suite, std::string_view key, Decode decode, Encode encode,
                          const ListEdit<Record>& edit) {
  // Set inside the update when it stops before writing, to tell why.
  std::optional<ListEditOutcome> stopped;
  std::optional<ListEditResult> refused;
  const Status status = suite.updateObject(
      key, [&](const std::optional<PlistValue>& stored) -> Result<std::optional<PlistValue>> {
        Result<std::vector<Record>> records = decodeForEdit<Record>(stored, key, decode);
        if (!records.ok()) {
          stopped = ListEditOutcome::kUnreadable;
          return records.status();
        }
        const std::vector<Record> before = records.value();
        if (!edit(records.value())) {
          stopped = ListEditOutcome::kKept;
          return Status::Error("the list is kept as it is");
        }
        refused = refusal(before, records.value());
        if (refused) return refused->status;
        return std::optional<PlistValue>(bytesFromText(encode(records.value())));
      });
  if (status.ok()) return {ListEditOutcome::kSaved, Status::Ok()};
  if (stopped == ListEditOutcome::kKept) return {ListEditOutcome::kKept, Status::Ok()};
  if (refused) return *refused;
  return {stopped.value_or(ListEditOutcome::kNotSaved), status};
}

}  // namespace

ListEditResult updateFolderList(DefaultsSuite& suite, const ListEdit<FolderModel>& edit) {
  return updateList<FolderModel>(suite, "folders", decodeFolderList, encodeFolderList, edit);
}

ListEditResult updateActionList(DefaultsSuite& suite, const ListEdit<ActionModel>& edit) {
  return updateList<ActionModel>(suite, "actions", decodeActionList, encodeActionList, edit);
}

}  // namespace quoxel
