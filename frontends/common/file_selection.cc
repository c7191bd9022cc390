/*
 * Builds menu contexts from GFiles or from a file manager's own file infos. The file-info
 * functions get each location through a callback, hand the GFiles to the GFile functions, then
 * release them. Whatever has no local path drops out in localUrl.
 */
#include "frontends/common/file_selection.h"

#include <string>

namespace quoxel {
namespace {

std::optional<Url> localUrl(GFile* file) {
  // Null arrives here from parentUrl when the file is a root and has no parent.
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

std::optional<MenuContext> contextForFiles(const std::vector<GFile*>& files,
                                           const std::vector<std::string>& contentTypes) {
  MenuContext context;
  std::vector<Url> selection;
  // Types pair with files by index, so a list of another length is ignored whole.
  const bool typed = contentTypes.size() == files.size();
  for (std::size_t index = 0; index < files.size(); ++index) {
    std::optional<Url> url = localUrl(files[index]);
    if (!url) continue;
    // Must precede the push: an empty selection marks the first local file. For a remote file,
    // /a/x and /b/y, the target is /a.
    if (selection.empty()) context.targetedURL = parentUrl(files[index]);
    selection.push_back(std::move(*url));
    if (typed) context.contentTypes.push_back(contentTypes[index]);
  }
  if (selection.empty()) return std::nullopt;
  context.selectedItemURLs = std::move(selection);
  return context;
}

std::optional<MenuContext> contextForFolder(GFile* folder) {
  std::optional<Url> url = localUrl(folder);
  if (!url) return std::nullopt;
  return MenuContext{std::nullopt, std::move(url), {}};
}

std::optional<MenuContext> contextForFileInfos(GList* files, FileInfoLocation location,
                                               FileInfoContentType contentType) {
  std::vector<GFile*> locations;
  std::vector<std::string> types;
  for (GList* node = files; node != nullptr; node = node->next) {
    locations.push_back(location(node->data));
    char* type = contentType(node->data);
    // Null still adds an entry; a shorter list would make contextForFiles drop every type.
    types.emplace_back(type != nullptr ? type : "");
    g_free(type);
  }
  std::optional<MenuContext> context = contextForFiles(locations, types);
  // Released only now, as contextForFiles borrows them.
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
