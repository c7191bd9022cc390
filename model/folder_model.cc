#include "model/folder_model.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "model/json_fields.h"
#include "model/shared_setting.h"

namespace quoxel {

FolderModel::FolderModel(Url folder, bool isEnabled)
    : folder(std::move(folder)), isEnabled(isEnabled) {}

std::optional<FolderModel> FolderModel::fromJSON(const simdjson::dom::element& json) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  std::optional<std::string_view> folderText = json::requiredString(object, "folder");
  std::optional<bool> isEnabled = json::requiredBoolean(object, "isEnabled");
  std::optional<std::optional<Bytes>> bookmarkData = json::optionalBase64(object, "bookmarkData");
  if (!folderText || !isEnabled || !bookmarkData) return std::nullopt;
  std::optional<Url> folder = Url::parse(*folderText);
  if (!folder) return std::nullopt;
  FolderModel record(std::move(*folder), *isEnabled);
  record.bookmarkData = std::move(*bookmarkData);
  record.otherMembers = json::otherMembers(object, {"folder", "bookmarkData", "isEnabled"});
  return record;
}

nlohmann::ordered_json FolderModel::toJSON() const {
  nlohmann::ordered_json object;
  object["folder"] = folder.absoluteString();
  if (bookmarkData) object["bookmarkData"] = base64Encode(*bookmarkData);
  object["isEnabled"] = isEnabled;
  for (const auto& [key, value] : otherMembers) {
    object[key] = nlohmann::ordered_json::parse(value);
  }
  return object;
}

std::vector<std::string> enabledPaths(SharedSettings& settings) {
  std::vector<std::string> paths;
  // value() returns a copy, which the loop keeps alive, so a later change of the setting cannot
  // disturb it.
  for (const FolderModel& record : settings.folders().value()) {
    if (record.isEnabled) paths.push_back(record.folder.path());
  }
  return paths;
}

}  // namespace quoxel
