#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_IMPORT_LIST_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_IMPORT_LIST_H_

#include <optional>
#include <string>
#include <vector>

#include "importers/found_action.h"
#include "model/action_model.h"
#include "model/folder_model.h"

namespace quoxel::settings {

// One row of the import list: an action found in another file manager's files, what importing
// it would do to the stored list, and whether it starts checked.
struct ImportRow {
  std::string name;    // as the source shows it
  std::string format;  // "nemo", "thunar", "kde" or "fma" ("" for a file that cannot be read)
  std::string file;
  // What it becomes; none: it cannot be imported, and `notes` say why.
  std::optional<ActionModel> action;
  // What importing it does now: nullopt when it cannot be imported.
  std::optional<ImportChange> change;
  // Why it cannot be imported, or what its source says that has no counterpart here.
  std::vector<std::string> notes;
  // Importable ones that add or update a record start checked; one imported already, unchanged
  // since, and one that cannot be imported start unchecked (the latter cannot be checked).
  bool checked = false;

  friend bool operator==(const ImportRow&, const ImportRow&) = default;
};

// The rows for `found`, in order, against the actions stored now.
std::vector<ImportRow> importRows(const std::vector<FoundAction>& found,
                                  const std::vector<ActionModel>& stored);

// A folder the sources of importable found actions show them in, offered as a watched folder.
// It starts unchecked: watched, it widens what every action shows for.
struct ImportFolder {
  std::string path;                  // absolute
  std::vector<std::string> actions;  // the names of the found actions that name it
  bool checked = false;

  friend bool operator==(const ImportFolder&, const ImportFolder&) = default;
};

// The folders of `found`'s importable actions, once each in the order named, "~/" taken as
// `home`; those watched already are left out.
std::vector<ImportFolder> importFolders(const std::vector<FoundAction>& found,
                                        const std::vector<FolderModel>& watched,
                                        const std::string& home);

// Whether any found action can be imported: what the first start's offer asks.
bool anyImportable(const std::vector<FoundAction>& found);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_IMPORT_LIST_H_
