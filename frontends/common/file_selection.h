#ifndef QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_
#define QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_

#include <gio/gio.h>

#include <optional>
#include <vector>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// The menu context of selected files (borrowed, in the file manager's order): the files with a
// local path, in that order, targeted at the first one's parent folder. nullopt when no file has
// a local path (a remote or virtual location: nothing there can run an action).
std::optional<MenuContext> contextForFiles(const std::vector<GFile*>& files);

// The menu context of a folder's background: no selection, targeted at the folder. nullopt when
// the folder has no local path.
std::optional<MenuContext> contextForFolder(GFile* folder);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_
