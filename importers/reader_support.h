#ifndef QUOXEL_IMPORTERS_READER_SUPPORT_H_
#define QUOXEL_IMPORTERS_READER_SUPPORT_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "importers/command_mapping.h"
#include "importers/found_action.h"

namespace quoxel {

// What a format reader gathers about one action before it becomes a record.
struct ActionDraft {
  ImportedFrom source;
  std::string name;
  std::map<std::string, std::string> localizedNames;
  std::optional<std::string> description;
  std::optional<std::string> icon;  // a theme icon name or an absolute image path
  std::optional<std::string> submenu;
  std::optional<std::string> shortcut;
  ActionConditions conditions;
  bool isEnabled = true;
  bool separatorBefore = false;
  ForeignCommand command;
  std::vector<std::string> dropped;
  std::vector<std::string> folders;
};

// Adds the plain folders of `written` (an absolute path, or one under "~/") to `folders`; a
// left-out folder ("!") or a pattern is none.
void addShownFolders(const std::vector<std::string>& written, std::vector<std::string>& folders);

// The found action of `draft`: its record, or why it cannot be imported (a command that cannot
// be reproduced, a record the store refuses).
FoundAction finishAction(ActionDraft draft, const FindApplication& findApplication);

// Where a record comes from: `format` ("nemo", "thunar", "kde", "fma"), file and id.
ImportedFrom importSource(std::string format, std::string file, std::string id);

// A found action that cannot be imported at all, for `why`.
FoundAction refusedAction(ImportedFrom source, std::string name, std::string why);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_READER_SUPPORT_H_
