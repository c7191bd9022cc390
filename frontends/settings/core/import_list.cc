#include "frontends/settings/core/import_list.h"

#include <algorithm>

namespace quoxel::settings {

std::vector<ImportRow> importRows(const std::vector<FoundAction>& found,
                                  const std::vector<ActionModel>& stored) {
  std::vector<ImportRow> rows;
  rows.reserve(found.size());
  // What the import would do is what the import does, on a copy: one rule for both.
  std::vector<ActionModel> merged = stored;
  for (const FoundAction& action : found) {
    ImportRow row;
    row.name = action.name;
    row.format = action.source.format;
    row.file = action.source.file;
    row.action = action.action;
    if (action.action) {
      row.change = mergeImported(merged, *action.action);
      row.checked = *row.change != ImportChange::unchanged;
      row.notes = action.dropped;
    } else {
      row.notes = {action.whyNot};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::vector<ImportFolder> importFolders(const std::vector<FoundAction>& found,
                                        const std::vector<FolderModel>& watched,
                                        const std::string& home) {
  std::vector<ImportFolder> folders;
  for (const FoundAction& action : found) {
    if (!action.action) continue;
    for (const std::string& written : action.folders) {
      const std::string path = withoutTrailingSlashes(
          written.starts_with("~/") ? withoutTrailingSlashes(home) + written.substr(1) : written);
      const bool isWatched =
          std::any_of(watched.begin(), watched.end(), [&path](const FolderModel& folder) {
            return withoutTrailingSlashes(folder.folder.path()) == path;
          });
      if (isWatched) continue;
      auto known =
          std::find_if(folders.begin(), folders.end(),
                       [&path](const ImportFolder& folder) { return folder.path == path; });
      if (known == folders.end()) known = folders.insert(folders.end(), ImportFolder{path, {}});
      known->actions.push_back(action.name);
    }
  }
  return folders;
}

bool anyImportable(const std::vector<FoundAction>& found) {
  return std::any_of(found.begin(), found.end(),
                     [](const FoundAction& action) { return action.action.has_value(); });
}

}  // namespace quoxel::settings
