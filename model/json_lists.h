#ifndef QUOXEL_MODEL_JSON_LISTS_H_
#define QUOXEL_MODEL_JSON_LISTS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/action_model.h"
#include "model/folder_model.h"

namespace quoxel {

// The stored JSON texts of the settings. Decoding is strict (invalid UTF-8, trailing garbage
// and any record that breaks its rules fail) and whole: a list decodes completely or not at
// all. Decoders never throw; each uses the calling thread's own parser.

// The JSON literal true or false as the whole text; a number is not a boolean.
std::optional<bool> decodeBooleanSetting(std::string_view json);
// A JSON array of folder records.
std::optional<std::vector<FolderModel>> decodeFolderList(std::string_view json);
// A JSON array of action records.
std::optional<std::vector<ActionModel>> decodeActionList(std::string_view json);

// A compact JSON array of the records, as the host application stores it. Text fields that
// are not valid UTF-8 are written with U+FFFD in place of the bad bytes (JSON holds Unicode
// only); callers that must not change a text check it first.
std::string encodeFolderList(const std::vector<FolderModel>& folders);
std::string encodeActionList(const std::vector<ActionModel>& actions);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_JSON_LISTS_H_
