#include "model/folder_to_watch.h"

#include "model/json_fields.h"

namespace quoxel {

// Keeps a stack of components that ".." pops: "/a//b/../c/" leaves a and c, giving "/a/c".
std::string normalizedFolderPath(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = std::min(path.find('/', begin), path.size());
    std::string_view component = path.substr(begin, end - begin);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    begin = end + 1;
  }
  std::string normal;
  for (std::string_view component : components) normal.append("/").append(component);
  return normal.empty() ? "/" : normal;
}

Result<std::string> folderPathToWatch(const FileSystem& files, std::string_view path) {
  const std::string quoted = "\u201c" + std::string(path) + "\u201d";
  if (path.empty() || path.front() != '/') {
    return Status::Error(quoted + " is not an absolute path");
  }
  if (!json::isUtf8(path) || path.find('\0') != std::string_view::npos) {
    return Status::Error(quoted + " is not valid UTF-8 text");
  }
  std::string folder = normalizedFolderPath(path);
  if (!files.isDirectoryAtPath(folder)) return Status::Error(quoted + " is not a folder");
  return folder;
}

bool isRecordOfFolder(const FolderModel& record, std::string_view folderPath) {
  return normalizedFolderPath(record.folder.path()) == folderPath;
}

bool appendFolderRecord(std::vector<FolderModel>& folders, const std::string& folderPath,
                        bool isEnabled) {
  for (const FolderModel& record : folders) {
    if (isRecordOfFolder(record, folderPath)) return false;
  }
  // The root already ends with its slash and would become "//"; "/a" becomes "/a/".
  folders.emplace_back(Url::fileURLWithPath(folderPath == "/" ? folderPath : folderPath + "/"),
                       isEnabled);
  return true;
}

}  // namespace quoxel
