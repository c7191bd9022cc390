/*
 * Turns the GFiles a file manager hands over into a MenuContext. The file info variants first
 * resolve their infos through the caller's location function, then go through the GFile variants,
 * which keep just what has a local path. The result holds Urls built from those paths, not the
 * GFiles.
 */
#include "frontends/common/file_selection.h"

#include <string>

namespace quoxel {
namespace {

std::optional<Url> localUrl(GFile* file) {
  if (file == nullptr) return std::nullopt;
  char* path = g_file_get_path(file);
  if (path == nullptr) return std::nullopt;
  Url url = Url::fileURLWithPath(path);
  g_free(path);
  return url;
}

std::optional<Url> parentUrl(GFile* file) {
  GFile* parent = g_file_get_parent(file);
  std::optional<Url> url = localUrl(parent);
  if (parent != nullptr) g_object_unref(parent);
  return url;
}

}  // namespace

std::optional<MenuContext> contextForFiles(const std::vector<GFile*>& files) {
  MenuContext context;
  std::vector<Url> selection;
  for (GFile* file : files) {
    std::optional<Url> url = localUrl(file);
    if (!url) continue;
    // The selection is empty only until the first file with a local path, so that one sets the
    // target: for a remote file, /a/x and /b/y it is /a.
    if (selection.empty()) context.targeted = parentUrl(file);
    selection.push_back(std::move(*url));
  }
  if (selection.empty()) return std::nullopt;
  context.selection = std::move(selection);
  return context;
}

std::optional<MenuContext> contextForFolder(GFile* folder) {
  std::optional<Url> url = localUrl(folder);
  if (!url) return std::nullopt;
  return MenuContext{std::nullopt, std::move(url)};
}

std::optional<MenuContext> contextForFileInfos(GList* files, FileInfoLocation location) {
  std::vector<GFile*> locations;
  for (GList* node = files; node != nullptr; node = node->next) {
    locations.push_back(location(node->data));
  }
  std::optional<MenuContext> context = contextForFiles(locations);
  // These are new references owned here, which contextForFiles only borrowed; null ones are
  // skipped.
  for (GFile* file : locations) g_clear_object(&file);
  return context;
}

std::optional<MenuContext> contextForFolderInfo(gpointer folder, FileInfoLocation location) {
  GFile* file = location(folder);
  std::optional<MenuContext> context = contextForFolder(file);
  g_clear_object(&file);
  return context;
}

}  // namespace quoxel
