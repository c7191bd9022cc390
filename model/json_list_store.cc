/*
 * Edits a stored list in one pass inside DefaultsSuite::updateObject: decode the stored bytes, let
 * the caller's edit change the records, encode them again. The two public functions only supply
 * the key and the matching codec to updateList. A callback that returns an error stops the write,
 * and `stopped` carries the reason out to be turned into an outcome.
 */
#include "model/json_list_store.h"

#include <optional>
#include <string>
#include <string_view>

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

template <typename Record, typename Decode, typename Encode>
ListEditResult updateList(DefaultsSuite& suite, std::string_view key, Decode decode, Encode encode,
                          const ListEdit<Record>& edit) {
  // Set inside the update when it stops before writing, to tell why.
  std::optional<ListEditOutcome> stopped;
  const Status status = suite.updateObject(
      key, [&](const std::optional<PlistValue>& stored) -> Result<std::optional<PlistValue>> {
        Result<std::vector<Record>> records = decodeForEdit<Record>(stored, key, decode);
        if (!records.ok()) {
          stopped = ListEditOutcome::kUnreadable;
          return records.status();
        }
        if (!edit(records.value())) {
          stopped = ListEditOutcome::kKept;
          // Returned only to stop updateObject from writing; the caller never sees this text,
          // because kKept is reported with an Ok status below.
          return Status::Error("the list is kept as it is");
        }
        return std::optional<PlistValue>(bytesFromText(encode(records.value())));
      });
  if (status.ok()) return {ListEditOutcome::kSaved, Status::Ok()};
  if (stopped == ListEditOutcome::kKept) return {ListEditOutcome::kKept, Status::Ok()};
  // If `stopped` is empty here, the callback raised no error and the failure came from the suite
  // itself, hence kNotSaved. Otherwise it holds kUnreadable, and `status` tells why.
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
