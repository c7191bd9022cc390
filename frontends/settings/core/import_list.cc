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

bool anyImportable(const std::vector<FoundAction>& found) {
  return std::any_of(found.begin(), found.end(),
                     [](const FoundAction& action) { return action.action.has_value(); });
}

}  // namespace quoxel::settings
