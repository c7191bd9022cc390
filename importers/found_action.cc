/*
 * Holds the steps shared by importers: building records, finishing a draft and merging the result
 * into the stored actions. finishAction has actionForCommand translate the command line, puts the
 * draft's other values on the action and lets checkActionToStore judge it; a failure at either
 * point gives a refusal with its reason in whyNot. mergeImported matches an action to a stored one
 * by importedFrom. Two small readers extract Thunar's shortcuts and KDE's hidden actions from
 * settings text.
 */
#include <simdjson.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "importers/key_file.h"
#include "importers/reader_support.h"
#include "model/action_checks.h"

namespace quoxel {

ImportedFrom importSource(std::string format, std::string file, std::string id) {
  ImportedFrom source;
  source.format = std::move(format);
  source.file = std::move(file);
  source.id = std::move(id);
  return source;
}

FoundAction refusedAction(ImportedFrom source, std::string name, std::string why) {
  FoundAction found;
  found.source = std::move(source);
  found.name = std::move(name);
  found.whyNot = std::move(why);
  return found;
}

FoundAction finishAction(ActionDraft draft, const FindApplication& findApplication) {
  // A selection count of "<2" gives a maximum of 1, which lets a list code stand for the single
  // item's value. Without a maximum, several items are assumed.
  const bool maxOneItem = draft.conditions.maxItems && *draft.conditions.maxItems <= 1;
  Result<ActionModel> made = actionForCommand(draft.command, maxOneItem, findApplication);
  if (!made.ok()) return refusedAction(draft.source, draft.name, made.status().message());
  FoundAction found;
  // Source and name are copied rather than moved, because a refusal after the final check still
  // needs them.
  found.source = draft.source;
  found.name = draft.name;
  found.dropped = std::move(draft.dropped);
  found.folders = std::move(draft.folders);
  ActionModel action = std::move(made).value();
  action.name = draft.name;
  action.localizedNames = std::move(draft.localizedNames);
  action.description = std::move(draft.description);
  action.submenu = std::move(draft.submenu);
  action.shortcut = std::move(draft.shortcut);
  action.isEnabled = draft.isEnabled;
  if (draft.separatorBefore) action.separatorBefore = true;
  if (draft.conditions != ActionConditions()) action.conditions = std::move(draft.conditions);
  if (draft.icon && !draft.icon->empty()) {
    // An absolute path is kept on the record, outside the action; other values are taken as icon
    // names.
    if (draft.icon->front() == '/') {
      found.iconFile = *draft.icon;
    } else {
      action.iconName = *draft.icon;
    }
  }
  action.importedFrom = draft.source;
  // The check comes after the draft's values are in place, so it judges the action as it would be
  // stored.
  if (Status refused = checkActionToStore(action); !refused.ok()) {
    return refusedAction(draft.source, draft.name, refused.message());
  }
  found.action = std::move(action);
  return found;
}

void addShownFolders(const std::vector<std::string>& written, std::vector<std::string>& folders) {
  for (const std::string& folder : written) {
    const bool isPlain = folder.starts_with("/") || folder.starts_with("~/");
    if (!isPlain || folder.find_first_of("*?[") != std::string::npos) continue;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
}

std::vector<std::pair<std::string, std::string>> thunarAccelerators(std::string_view text) {
  constexpr std::string_view kPrefix = "(gtk_accel_path \"<Actions>/ThunarActions/uca-action-";
  std::vector<std::pair<std::string, std::string>> accels;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // A line whose path ends in uca-action-17-1 and whose second string is F5 yields the pair
    // "17-1" and "F5". Lines commented out with ";" do not begin with the prefix and are passed
    // over.
    if (!line.starts_with(kPrefix)) continue;
    line.remove_prefix(kPrefix.size());
    const std::size_t idEnd = line.find('"');
    if (idEnd == std::string_view::npos) continue;
    const std::string_view rest = line.substr(idEnd + 1);
    const std::size_t open = rest.find('"');
    // A missing opening quote makes close npos too, so one test covers both cases; close == open +
    // 1 is an empty shortcut.
    const std::size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
    if (close == std::string_view::npos || close == open + 1) continue;
    accels.emplace_back(line.substr(0, idEnd), rest.substr(open + 1, close - open - 1));
  }
  return accels;
}

std::vector<std::string> kdeHiddenActions(std::string_view text) {
  std::vector<std::string> hidden;
  Result<KeyFile> file = KeyFile::parse(text);
  if (!file.ok()) return hidden;
  for (const std::string& key : file.value().keys("Show")) {
    // An empty optional does not equal false, so a key without a readable boolean is not reported
    // as hidden.
    if (file.value().boolean("Show", key) == false) hidden.push_back(key);
  }
  return hidden;
}

ImportChange mergeImported(std::vector<ActionModel>& actions, const ActionModel& action) {
  for (ActionModel& stored : actions) {
    // Format, file and id together identify a record, so an action renamed in its source still
    // finds its stored counterpart.
    if (!stored.importedFrom || !action.importedFrom ||
        stored.importedFrom->format != action.importedFrom->format ||
        stored.importedFrom->file != action.importedFrom->file ||
        stored.importedFrom->id != action.importedFrom->id) {
      continue;
    }
    // The record keeps its uuid: menus and commands may name it.
    nlohmann::ordered_json json = action.toJSON();
    json["uuid"] = stored.uuid();
    const std::string text = json.dump();
    // The element refers to memory owned by the parser, so the parser must live until fromJSON has
    // read it.
    simdjson::dom::parser parser;
    simdjson::dom::element element;
    if (parser.parse(text).get(element) != simdjson::SUCCESS) continue;
    std::optional<ActionModel> updated = ActionModel::fromJSON(element);
    if (!updated) continue;
    if (*updated == stored) return ImportChange::unchanged;
    // Apart from the uuid, the stored record is replaced whole, including changes made to it since
    // the last import.
    stored = std::move(*updated);
    return ImportChange::updated;
  }
  actions.push_back(action);
  return ImportChange::added;
}

}  // namespace quoxel
