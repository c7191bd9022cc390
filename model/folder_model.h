#ifndef QUOXEL_MODEL_FOLDER_MODEL_H_
#define QUOXEL_MODEL_FOLDER_MODEL_H_

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/url.h"
#include "model/other_members.h"

namespace simdjson::dom {
class element;
}  // namespace simdjson::dom

namespace quoxel {

class SharedSettings;

// One folder the user chose for the extension to watch, as stored in the "folders" list.
//
// JSON form, one object: "folder" (string, the URL text; required), "bookmarkData" (strict
// Base64 string, or null or missing for none), "isEnabled" (JSON boolean; required). Keys match
// exactly, other members are kept as they are (otherMembers), member order is free.
class FolderModel {
 public:
  // A record without bookmark bytes.
  FolderModel(Url folder, bool isEnabled);

  // Reads one record from a JSON object; nullopt when a required member is missing or null, a
  // member has another JSON type, "folder" is not a URL reference or "bookmarkData" is not
  // strict Base64.
  static std::optional<FolderModel> fromJSON(const simdjson::dom::element& json);

  // The record as one JSON object, members in the order "folder", "bookmarkData" (only when
  // present), "isEnabled".
  nlohmann::ordered_json toJSON() const;

  friend bool operator==(const FolderModel&, const FolderModel&) = default;

  Url folder;
  // Opaque bytes the writer keeps with the folder; carried unchanged, never interpreted.
  std::optional<Bytes> bookmarkData;
  bool isEnabled;
  OtherMembers otherMembers;  // written back after the known members
};

// The file-system paths of the enabled folders of the "folders" setting, in stored order:
// decoded, without a trailing slash, duplicates kept. Reads the setting afresh; empty when
// nothing usable is stored.
std::vector<std::string> enabledPaths(SharedSettings& settings);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_FOLDER_MODEL_H_
