#include "model/json_list_store.h"

#include <string>

#include "model/json_lists.h"

namespace quoxel {
namespace {

template <typename Record, typename Decode>
Result<std::vector<Record>> readForEdit(const DefaultsSuite& suite, std::string_view key,
                                        Decode decode) {
  if (SharedBytes data = suite.dataForKey(key)) {
    if (auto records = decode(textView(*data))) return std::move(*records);
    return Status::Error("the stored \"" + std::string(key) +
                         "\" list cannot be read (not a JSON array of valid records); "
                         "it was left unchanged");
  }
  if (suite.objectForKey(key)) {
    return Status::Error("the stored \"" + std::string(key) +
                         "\" value is not JSON data; it was left unchanged");
  }
  return std::vector<Record>();
}

}  // namespace

Result<std::vector<FolderModel>> readFolderListForEdit(const DefaultsSuite& suite) {
  return readForEdit<FolderModel>(suite, "folders", decodeFolderList);
}

Result<std::vector<ActionModel>> readActionListForEdit(const DefaultsSuite& suite) {
  return readForEdit<ActionModel>(suite, "actions", decodeActionList);
}

Status writeFolderList(DefaultsSuite& suite, const std::vector<FolderModel>& folders) {
  return suite.setObject("folders", PlistValue(bytesFromText(encodeFolderList(folders))));
}

Status writeActionList(DefaultsSuite& suite, const std::vector<ActionModel>& actions) {
  return suite.setObject("actions", PlistValue(bytesFromText(encodeActionList(actions))));
}

}  // namespace quoxel
