#ifndef QUOXEL_MODEL_JSON_LIST_STORE_H_
#define QUOXEL_MODEL_JSON_LIST_STORE_H_

#include <string_view>
#include <vector>

#include "model/action_model.h"
#include "model/folder_model.h"
#include "platform/defaults.h"
#include "platform/status.h"

namespace quoxel {

// The "folders" and "actions" lists as their writer (the host side) edits them. Reading is
// strict where the extension's read falls back to an empty list: a stored value that does not
// decode is an error, so that an edit never replaces records it could not read. Writing stores
// the whole list as data holding its JSON text.

// Nothing stored under the key reads as the empty list; anything else must decode.
Result<std::vector<FolderModel>> readFolderListForEdit(const DefaultsSuite& suite);
Result<std::vector<ActionModel>> readActionListForEdit(const DefaultsSuite& suite);

// Durable once Ok is returned; fails as DefaultsSuite::setObject does.
Status writeFolderList(DefaultsSuite& suite, const std::vector<FolderModel>& folders);
Status writeActionList(DefaultsSuite& suite, const std::vector<ActionModel>& actions);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_JSON_LIST_STORE_H_
