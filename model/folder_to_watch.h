#ifndef QUOXEL_MODEL_FOLDER_TO_WATCH_H_
#define QUOXEL_MODEL_FOLDER_TO_WATCH_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "model/folder_model.h"
#include "platform/file_system.h"

namespace quoxel {

// The one rule for the folders the user adds to the list, whoever adds them (the command, the
// runner), so that a folder is listed once, in one form, and can be found again.

// `path` without ".", ".." or empty components and without a trailing slash ("/" stays; ".."
// at the root stays at the root). Purely textual: the file system is not asked.
std::string normalizedFolderPath(std::string_view path);

// The folder at `path` in the form the list stores it (normalizedFolderPath). An error for people
// when `path` is not absolute, not valid UTF-8 text without NUL (the list is JSON text) or names
// no folder (symlinks followed).
Result<std::string> folderPathToWatch(const FileSystem& files, std::string_view path);

// Whether `record` is the folder at `folderPath` (a normalised path), however the record's URL
// spells it (a doubled or trailing slash, "." or "..").
bool isRecordOfFolder(const FolderModel& record, std::string_view folderPath);

// Appends a record for `folderPath` (from folderPathToWatch) with its URL in the stored form
// (a folder's URL ends with a slash), unless a record of that folder is listed already: false
// then, and the list is unchanged.
bool appendFolderRecord(std::vector<FolderModel>& folders, const std::string& folderPath,
                        bool isEnabled);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_FOLDER_TO_WATCH_H_
