#ifndef QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_
#define QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// The menu context of selected files (borrowed, in the file manager's order): the files with a
// local path, in that order, targeted at the first one's parent folder, with their entries of
// `contentTypes` (the types the file manager knows for `files`, in their order, "" for unknown;
// empty when it tells none). nullopt when no file has a local path (a remote or virtual location:
// nothing there can run an action).
std::optional<MenuContext> contextForFiles(const std::vector<GFile*>& files,
                                           const std::vector<std::string>& contentTypes = {});

// The menu context of a folder's background: no selection, targeted at the folder. nullopt when
// the folder has no local path.
std::optional<MenuContext> contextForFolder(GFile* folder);

// The location of a file manager's file info, as a new reference.
using FileInfoLocation = GFile* (*)(gpointer fileInfo);
// The content type a file manager's file info already knows, newly allocated (null or "" when
// unknown). Never reads the file.
using FileInfoContentType = char* (*)(gpointer fileInfo);

// contextForFiles of the file infos in `files` (a file manager's GList), with their content types.
std::optional<MenuContext> contextForFileInfos(GList* files, FileInfoLocation location,
                                               FileInfoContentType contentType);

// contextForFolder of the file info `folder`.
std::optional<MenuContext> contextForFolderInfo(gpointer folder, FileInfoLocation location);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_FILE_SELECTION_H_
