// The host side of the command: reading and editing the shared settings as the host
// application does, and posting the change notifications.
#include <simdjson.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "frontends/cli/commands.h"
#include "kit/quoxel_kit.h"
#include "model/action_checks.h"
#include "model/action_icon.h"
#include "model/folder_to_watch.h"
#include "model/json_fields.h"
#include "model/json_lists.h"
#include "model/settings_store.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_workspace.h"

namespace quoxel::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kReplaceInvalid = Json::error_handler_t::replace;

void printJSON(const Json& json) {
  std::cout << json.dump(-1, ' ', false, kReplaceInvalid) << "\n";
}

// Prints rows as columns separated by two spaces, each line after `indent`; the last column is
// not padded.
void printTable(const std::vector<std::vector<std::string>>& rows, std::string_view indent) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line(indent);
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    std::cout << line << "\n";
  }
}

std::optional<DefaultsSuite*> openSuite(CliContext& context,
                                        std::unique_ptr<DefaultsSuite>& holder) {
  holder = context.platform().defaults.initWithSuiteName(kSharedSuiteName);
  if (!holder) {
    fail("cannot open the settings suite " + std::string(kSharedSuiteName), kExitNo);
    return std::nullopt;
  }
  return holder.get();
}

// The exit code of a change of the settings, after saying what the user should know of it:
// `kept` when the edit kept the list; a change that could not be announced stands, with a warning
// that running extensions were not told.
int reportChange(const SettingsChange& change, int kept) {
  switch (change.outcome) {
    case ListEditOutcome::kRefused:
      return fail(change.status.message(), kExitUsage);
    case ListEditOutcome::kNameTaken:
      return fail(change.status.message(), kExitNo);
    case ListEditOutcome::kUnreadable:
      return fail("refusing to change the settings: " + change.status.message(), kExitNo);
    case ListEditOutcome::kNotSaved:
      return fail("cannot save the settings: " + change.status.message(), kExitNo);
    case ListEditOutcome::kKept:
      return kept;
    case ListEditOutcome::kSaved:
      break;
  }
  for (const SettingsChange::NotPosted& missed : change.notPosted) {
    warn("the change is saved, but " + std::string(missed.notification) +
         " could not be posted: " + missed.reason);
  }
  return kExitSuccess;
}

// Edits a list of the settings store in place; `edit` returns an exit code, and the list is
// written only for kExitSuccess.
template <typename Record>
int editList(CliContext& context, SettingsChange (SettingsStore::*update)(const ListEdit<Record>&),
             const std::function<int(std::vector<Record>&)>& edit) {
  SettingsStore store(context.platform());
  int outcome = kExitSuccess;
  SettingsChange change = (store.*update)([&](std::vector<Record>& records) {
    outcome = edit(records);
    return outcome == kExitSuccess;
  });
  return reportChange(change, outcome);
}

// ---- settings

Json recordsJSON(const auto& records) {
  Json array = Json::array();
  for (const auto& record : records) array.push_back(record.toJSON());
  return array;
}

}  // namespace

void printFolderTable(const std::vector<FolderModel>& folders, std::string_view indent) {
  std::vector<std::vector<std::string>> rows = {{"ENABLED", "PATH"}};
  for (const FolderModel& folder : folders) {
    rows.push_back({folder.isEnabled ? "yes" : "no", folder.folder.path()});
  }
  printTable(rows, indent);
}

void printActionTable(const std::vector<ActionModel>& actions, std::string_view indent,
                      bool enabledOnly) {
  // "#" is the position in the list, by which commands can name an action.
  std::vector<std::vector<std::string>> rows = {{"#", "ENABLED", "TYPE", "UUID", "NAME", "RUNS"}};
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const ActionModel& action = actions[i];
    if (enabledOnly && !action.isEnabled) continue;
    bool isApplication = action.actionType() == ActionType::application;
    rows.push_back({std::to_string(i + 1), action.isEnabled ? "yes" : "no",
                    isApplication ? "application" : "script", action.uuid(), action.name,
                    isApplication ? action.applicationPath.value_or("") : action.shell});
  }
  printTable(rows, indent);
}

int settingsCommand(CliContext& context) {
  SharedSettings& settings = SharedSettings::of(context.platform());
  Json json;
  json["showQuoxel"] = settings.showQuoxel().value();
  json["collapseContextMenu"] = settings.collapseContextMenu().value();
  json["folders"] = recordsJSON(settings.folders().value());
  json["actions"] = recordsJSON(settings.actions().value());
  if (context.arguments().has("json")) {
    printJSON(json);
  } else {
    std::cout << "showQuoxel: " << json["showQuoxel"] << "\n"
              << "collapseContextMenu: " << json["collapseContextMenu"] << "\n"
              << "folders: " << json["folders"].size() << "\n"
              << "actions: " << json["actions"].size() << "\n";
  }
  return kExitSuccess;
}

// ---- folders

namespace {

int listFolders(CliContext& context, const ParsedArguments& args) {
  std::vector<FolderModel> folders = SharedSettings::of(context.platform()).folders().value();
  if (args.has("json")) {
    printJSON(recordsJSON(folders));
    return kExitSuccess;
  }
  printFolderTable(folders, "");
  return kExitSuccess;
}

int printEnabledPaths(CliContext& context, const ParsedArguments& args) {
  std::vector<std::string> paths = enabledPaths(SharedSettings::of(context.platform()));
  if (args.has("json")) {
    printJSON(Json(paths));
  } else {
    for (const std::string& path : paths) std::cout << path << "\n";
  }
  return kExitSuccess;
}

int editFolders(CliContext& context, const std::function<int(std::vector<FolderModel>&)>& edit) {
  return editList<FolderModel>(context, &SettingsStore::editFolders, edit);
}

int addFolder(CliContext& context, const std::string& path, bool isEnabled) {
  Result<std::string> folder = folderPathToWatch(context.platform().files, path);
  if (!folder.ok()) return fail(folder.status().message(), kExitNo);
  return editFolders(context, [&](std::vector<FolderModel>& folders) {
    if (!appendFolderRecord(folders, folder.value(), isEnabled)) {
      return fail(folder.value() + " is already in the list", kExitNo);
    }
    return kExitSuccess;
  });
}

// Applies `change` to every record for `path`; none is an error.
int changeFolders(CliContext& context, const std::string& path,
                  const std::function<void(std::vector<FolderModel>&, std::size_t)>& change) {
  return editFolders(context, [&](std::vector<FolderModel>& folders) {
    bool found = false;
    for (std::size_t i = folders.size(); i-- > 0;) {
      if (isRecordOfFolder(folders[i], normalizedFolderPath(path))) {
        change(folders, i);
        found = true;
      }
    }
    return found ? kExitSuccess : fail(path + " is not in the folder list", kExitNo);
  });
}

int setFolderEnabled(CliContext& context, bool isEnabled) {
  return changeFolders(context, absolutePath(context.arguments().positional.at(0)),
                       [isEnabled](std::vector<FolderModel>& folders, std::size_t i) {
                         folders[i].isEnabled = isEnabled;
                       });
}

}  // namespace

int foldersListCommand(CliContext& context) { return listFolders(context, context.arguments()); }

int foldersEnabledPathsCommand(CliContext& context) {
  return printEnabledPaths(context, context.arguments());
}

int foldersAddCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  return addFolder(context, absolutePath(args.positional.at(0)), !args.has("disabled"));
}

int foldersRemoveCommand(CliContext& context) {
  return changeFolders(context, absolutePath(context.arguments().positional.at(0)),
                       [](std::vector<FolderModel>& folders, std::size_t i) {
                         folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
                       });
}

int foldersEnableCommand(CliContext& context) { return setFolderEnabled(context, true); }

int foldersDisableCommand(CliContext& context) { return setFolderEnabled(context, false); }

// ---- actions

namespace {

// The stored actions, or only the enabled ones as the menu shows them.
int listActions(CliContext& context, bool enabledOnly) {
  SharedSettings& settings = SharedSettings::of(context.platform());
  if (context.arguments().has("json")) {
    printJSON(recordsJSON(enabledOnly ? allEnabledActions(settings) : settings.actions().value()));
    return kExitSuccess;
  }
  printActionTable(settings.actions().value(), "", enabledOnly);
  return kExitSuccess;
}

// Sets the icon from --icon FILE (imported as every writer imports icons) or removes it for
// --no-icon; false (with the error printed) when the file is no icon.
bool takeIcon(CliContext& context, ActionModel& action) {
  const ParsedArguments& args = context.arguments();
  if (args.has("no-icon")) action.icon.reset();
  std::optional<std::string> file = args.value("icon");
  if (!file) return true;
  std::string error;
  std::optional<std::string> bytes = readUserFile(*file, &error);
  if (!bytes) {
    fail(error, kExitNo);
    return false;
  }
  Result<Bytes> icon = actionIconFromImage(bytesFromText(*bytes), context.platform().images);
  if (!icon.ok()) {
    fail(*file + ": " + icon.status().message(), kExitNo);
    return false;
  }
  action.icon = std::move(icon).value();
  return true;
}

// The store's rule for `action`: kExitSuccess when it may be stored (its warnings printed),
// else the exit code after saying why. What cannot run now is stored only with --force: the
// command shows no list where the warning would stay in sight.
int checkAction(CliContext& context, const ActionModel& action) {
  if (Status refused = checkActionToStore(action); !refused.ok()) {
    return fail(refused.message(), kExitUsage);
  }
  std::vector<std::string> warnings = actionWarnings(action, context.platform().programs);
  if (!warnings.empty() && !context.arguments().has("force")) {
    std::string why;
    for (const std::string& warning : warnings) why += (why.empty() ? "" : "; ") + warning;
    return fail(why + " (--force stores it anyway)", kExitNo);
  }
  for (const std::string& warning : warnings) warn(warning);
  return kExitSuccess;
}

// The script of --script TEXT or --script-file FILE, or nullopt (neither given, or the file
// unreadable: then `outcome` is the exit code after saying why).
std::optional<std::string> takeScript(const ParsedArguments& args, int& outcome) {
  outcome = kExitSuccess;
  if (std::optional<std::string> script = args.value("script")) return script;
  std::optional<std::string> file = args.value("script-file");
  if (!file) return std::nullopt;
  std::string error;
  std::optional<std::string> script = readUserFile(*file, &error);
  if (!script) outcome = fail(error, kExitNo);
  return script;
}

// `text` as a count of items, or nullopt when it is no non-negative decimal number.
std::optional<std::int64_t> itemCount(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

// Sets what the options say of how the item looks: a separator before it, its theme icon and its
// names in other languages (--clear-names-for first; --name-for LANG= removes one). kExitSuccess,
// or the exit code after saying why not.
int takeLookOptions(const ParsedArguments& args, ActionModel& action) {
  for (const char* member : {"separator-before", "icon-name"}) {
    if (args.has(member) && args.has(std::string("clear-") + member)) {
      return fail(std::string("actions edit takes one of --") + member + ", --clear-" + member,
                  kExitUsage);
    }
  }
  if (args.has("clear-separator-before")) action.separatorBefore.reset();
  if (args.has("separator-before")) action.separatorBefore = true;
  if (args.has("clear-icon-name")) action.iconName.reset();
  if (auto iconName = args.value("icon-name")) action.iconName = *iconName;
  if (args.has("clear-names-for")) action.localizedNames.clear();
  if (auto given = args.values.find("name-for"); given != args.values.end()) {
    for (const std::string& entry : given->second) {
      const std::size_t equals = entry.find('=');
      if (equals == std::string::npos || equals == 0) {
        return fail("--name-for takes LANG=TEXT (de=Packen; de= removes it), not \"" + entry + "\"",
                    kExitUsage);
      }
      std::string language = entry.substr(0, equals);
      std::string name = entry.substr(equals + 1);
      if (name.empty()) {
        action.localizedNames.erase(language);
      } else {
        action.localizedNames.insert_or_assign(std::move(language), std::move(name));
      }
    }
  }
  return kExitSuccess;
}

// Sets what the options say of when the action shows (--clear-conditions first), its submenu,
// its description and shortcut, how its script gets the paths and how its item looks
// (takeLookOptions). kExitSuccess, or the exit code after saying why not.
int takeFitOptions(const ParsedArguments& args, ActionModel& action) {
  // The members set by --OPTION TEXT and removed by --clear-OPTION.
  const std::pair<std::string, std::optional<std::string> ActionModel::*> texts[] = {
      {"submenu", &ActionModel::submenu},
      {"description", &ActionModel::description},
      {"shortcut", &ActionModel::shortcut}};
  for (const auto& [option, member] : texts) {
    if (args.has("clear-" + option) && args.has(option)) {
      return fail("actions edit takes one of --" + option + ", --clear-" + option, kExitUsage);
    }
  }
  if (args.has("clear-conditions")) action.conditions.reset();
  auto conditions = [&action]() -> ActionConditions& {
    if (!action.conditions) action.conditions.emplace();
    return *action.conditions;
  };
  const std::pair<const char*, std::vector<std::string> ActionConditions::*> lists[] = {
      {"mime", &ActionConditions::mimeTypes},
      {"pattern", &ActionConditions::patterns},
      {"requires", &ActionConditions::requiredPrograms}};
  for (const auto& [option, member] : lists) {
    if (auto given = args.values.find(option); given != args.values.end()) {
      conditions().*member = given->second;
    }
  }
  const std::pair<const char*, std::optional<std::int64_t> ActionConditions::*> bounds[] = {
      {"min", &ActionConditions::minItems}, {"max", &ActionConditions::maxItems}};
  for (const auto& [option, member] : bounds) {
    std::optional<std::string> text = args.value(option);
    if (!text) continue;
    std::optional<std::int64_t> count = itemCount(*text);
    if (!count) return fail(std::string("--") + option + " takes a number of items", kExitUsage);
    conditions().*member = *count;
  }
  for (const auto& [option, member] : texts) {
    if (args.has("clear-" + option)) (action.*member).reset();
    if (auto text = args.value(option)) action.*member = *text;
  }
  if (auto arguments = args.value("arguments")) {
    // The default is stored as no member, as a record that never had one.
    if (*arguments == "joined") {
      action.arguments.reset();
    } else if (*arguments == "separate" || *arguments == "per-item") {
      action.arguments = *arguments == "separate" ? "separate" : "perItem";
    } else {
      return fail("--arguments takes joined, separate or per-item", kExitUsage);
    }
  }
  if (args.has("clear-run-in") && args.has("run-in")) {
    return fail("actions edit takes one of --run-in, --clear-run-in", kExitUsage);
  }
  if (args.has("clear-run-in")) action.runIn.reset();
  if (auto runIn = args.value("run-in")) {
    if (!scriptRunPlaceFrom(*runIn)) {
      return fail("--run-in takes background, terminal or output", kExitUsage);
    }
    // Likewise the default.
    action.runIn = *runIn == "background" ? std::nullopt : runIn;
  }
  return takeLookOptions(args, action);
}

int addAction(CliContext& context, ActionModel action) {
  if (int fit = takeFitOptions(context.arguments(), action); fit != kExitSuccess) return fit;
  if (!takeIcon(context, action)) return kExitNo;
  if (int checked = checkAction(context, action); checked != kExitSuccess) {
    return checked;
  }
  int outcome = editStoredActions(context, [&](std::vector<ActionModel>& actions) {
    actions.push_back(action);
    return kExitSuccess;
  });
  if (outcome == kExitSuccess) std::cout << action.uuid() << "\n";
  return outcome;
}

int addApplicationAction(CliContext& context, const ParsedArguments& args) {
  ActionModel action(absolutePath(args.positional.at(0)));
  if (auto name = args.value("name")) {
    action.name = *name;
  } else if (std::optional<std::string> entryName = desktopEntryName(*action.applicationPath)) {
    action.name = *entryName;
  }
  action.hidesOthers = args.has("hides-others");
  return addAction(context, std::move(action));
}

int addScriptAction(CliContext& context, const ParsedArguments& args) {
  std::optional<std::string> shell = args.value("shell");
  if (!shell || args.has("script") == args.has("script-file")) {
    return fail("actions add-script needs --shell and one of --script, --script-file", kExitUsage);
  }
  int outcome = kExitSuccess;
  std::optional<std::string> script = takeScript(args, outcome);
  if (!script) return outcome;
  const int added = addAction(
      context, ActionModel({.name = args.positional.at(0), .script = *script, .shell = *shell}));
  // The first script action brings what every script action runs through.
  if (added == kExitSuccess) {
    if (std::optional<std::string> installed =
            QuoxelKit::installRunnerIfMissing(context.platform()))
      std::cerr << "quoxel: " << *installed << std::endl;
  }
  return added;
}

// `text` as a position in a list of `count` records, counting from 1; nullopt when it is no
// such number.
std::optional<std::size_t> listPosition(const std::string& text, std::size_t count) {
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t position = std::stoul(text);
  if (position < 1 || position > count) return std::nullopt;
  return position;
}

// The position of the action `name` names: its UUID, a name no other action has, or its
// position in the list counting from 1. A name that is also the position of another action names
// neither. nullopt after saying why not.
std::optional<std::size_t> findAction(const std::vector<ActionModel>& actions,
                                      const std::string& name) {
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].uuid() == name) return i;
  }
  std::vector<std::size_t> named;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].name == name) named.push_back(i);
  }
  const std::optional<std::size_t> position = listPosition(name, actions.size());
  if (named.size() > 1) {
    fail(std::to_string(named.size()) + " actions are named " + name +
             "; give the UUID or the position of one (quoxel actions list)",
         kExitNo);
    return std::nullopt;
  }
  if (named.size() == 1 && position && *position - 1 != named.front()) {
    fail(name +
             " is the name of one action and the position of another; give the UUID of the "
             "one you mean (quoxel actions list)",
         kExitNo);
    return std::nullopt;
  }
  if (named.size() == 1) return named.front();
  if (position) return *position - 1;
  fail("no action has the UUID, name or position " + name + " (quoxel actions list)", kExitNo);
  return std::nullopt;
}

// Applies `change` to the action the first operand names; `change` returns an exit code, and
// the list is stored only for kExitSuccess.
int changeAction(CliContext& context,
                 const std::function<int(std::vector<ActionModel>&, std::size_t)>& change) {
  const std::string& name = context.arguments().positional.at(0);
  return editStoredActions(context, [&](std::vector<ActionModel>& actions) {
    std::optional<std::size_t> at = findAction(actions, name);
    return at ? change(actions, *at) : kExitNo;
  });
}

int setActionEnabled(CliContext& context, bool isEnabled) {
  return changeAction(context, [isEnabled](std::vector<ActionModel>& actions, std::size_t i) {
    actions[i].isEnabled = isEnabled;
    return kExitSuccess;
  });
}

}  // namespace

int actionsListCommand(CliContext& context) { return listActions(context, false); }

int actionsEnabledCommand(CliContext& context) { return listActions(context, true); }

int actionsAddAppCommand(CliContext& context) {
  return addApplicationAction(context, context.arguments());
}

int actionsAddScriptCommand(CliContext& context) {
  return addScriptAction(context, context.arguments());
}

int actionsEnableCommand(CliContext& context) { return setActionEnabled(context, true); }

int actionsDisableCommand(CliContext& context) { return setActionEnabled(context, false); }

int editStoredActions(CliContext& context,
                      const std::function<int(std::vector<ActionModel>&)>& edit) {
  return editList<ActionModel>(context, &SettingsStore::editActions, edit);
}

int actionsRemoveCommand(CliContext& context) {
  return changeAction(context, [](std::vector<ActionModel>& actions, std::size_t i) {
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    return kExitSuccess;
  });
}

int actionsRenameCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  // The store refuses a name it would not store and one another action has.
  return changeAction(context, [&](std::vector<ActionModel>& actions, std::size_t i) {
    actions[i].name = args.positional.at(1);
    return kExitSuccess;
  });
}

int actionsMoveCommand(CliContext& context) {
  const std::string& to = context.arguments().positional.at(1);
  return changeAction(context, [&](std::vector<ActionModel>& actions, std::size_t i) {
    std::optional<std::size_t> position = listPosition(to, actions.size());
    if (!position) {
      return fail("the position must be a number from 1 to " + std::to_string(actions.size()),
                  kExitUsage);
    }
    ActionModel moved = std::move(actions[i]);
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(*position - 1), std::move(moved));
    return kExitSuccess;
  });
}

int actionsEditCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  if (args.has("script") && args.has("script-file")) {
    return fail("actions edit takes one of --script, --script-file", kExitUsage);
  }
  if (args.has("icon") && args.has("no-icon")) {
    return fail("actions edit takes one of --icon, --no-icon", kExitUsage);
  }
  // The edited record is made and checked first (a check may start a process), then stored in
  // place of the record with its uuid, as the settings window stores an edit.
  std::vector<ActionModel> stored = SharedSettings::of(context.platform()).actions().value();
  std::optional<std::size_t> at = findAction(stored, args.positional.at(0));
  if (!at) return kExitNo;
  ActionModel edited = stored[*at];
  const bool isScript = edited.actionType() == ActionType::script;
  if ((args.has("app") && isScript) ||
      ((args.has("shell") || args.has("script") || args.has("script-file") ||
        args.has("arguments") || args.has("run-in") || args.has("clear-run-in")) &&
       !isScript)) {
    return fail(
        "--app is for application actions, --shell, --script, --arguments and --run-in for "
        "script actions",
        kExitUsage);
  }
  int outcome = kExitSuccess;
  if (std::optional<std::string> script = takeScript(args, outcome)) {
    edited.script = *script;
  } else if (outcome != kExitSuccess) {
    return outcome;
  }
  if (auto name = args.value("name")) edited.name = *name;
  if (auto shell = args.value("shell")) edited.shell = *shell;
  if (auto app = args.value("app")) edited.applicationPath = absolutePath(*app);
  if (int fit = takeFitOptions(args, edited); fit != kExitSuccess) return fit;
  if (!takeIcon(context, edited)) return kExitNo;
  if (int checked = checkAction(context, edited); checked != kExitSuccess) return checked;
  return editStoredActions(context, [&](std::vector<ActionModel>& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].uuid() != edited.uuid()) continue;
      actions[i] = edited;
      return kExitSuccess;
    }
    return fail("the action is no longer in the list (changed elsewhere)", kExitNo);
  });
}

// ---- defaults

namespace {

// A stored value as readable text: data that is UTF-8 shows as its text (the lists are JSON),
// other data as Base64.
Json describe(const PlistValue& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PlistData>) {
          std::string_view text = textView(*v.bytes);
          return json::isUtf8(text) ? Json{{"data", text}}
                                    : Json{{"base64", base64Encode(*v.bytes)}};
        } else if constexpr (std::is_same_v<T, PlistDate>) {
          return Json{{"date", v.secondsSinceReferenceDate}};
        } else if constexpr (std::is_same_v<T, PlistArray>) {
          Json array = Json::array();
          for (const PlistValue& element : v) array.push_back(describe(element));
          return array;
        } else if constexpr (std::is_same_v<T, PlistDictionary>) {
          Json object = Json::object();
          for (const auto& [key, element] : v) object[key] = describe(element);
          return object;
        } else {
          return Json(v);
        }
      },
      value.storage());
}

// Prints every stored value, or the one under keys[0].
int readDefaults(DefaultsSuite& suite, const std::vector<std::string>& keys) {
  if (keys.empty()) {
    Json all = Json::object();
    for (const auto& [key, value] : suite.dictionaryRepresentation()) all[key] = describe(value);
    std::cout << all.dump(2, ' ', false, kReplaceInvalid) << "\n";
    return kExitSuccess;
  }
  std::optional<PlistValue> value = suite.objectForKey(keys[0]);
  if (!value) return fail("no value is stored under " + keys[0], kExitNo);
  printJSON(describe(*value));
  return kExitSuccess;
}

// The value that `defaults write` was given, or nullopt after printing why not.
std::optional<PlistValue> valueToWrite(const ParsedArguments& args) {
  int given = 0;
  for (const char* name : {"bool", "json", "data-file", "string"}) given += args.has(name);
  if (given != 1) {
    fail("defaults write needs one of --bool, --json, --data-file, --string", kExitUsage);
    return std::nullopt;
  }
  if (auto text = args.value("bool")) {
    if (*text == "true" || *text == "false") return PlistValue(*text == "true");
    fail("--bool takes true or false", kExitUsage);
    return std::nullopt;
  }
  if (auto json = args.value("json")) {
    simdjson::dom::parser parser;
    simdjson::dom::element ignored;
    if (parser.parse(json->data(), json->size()).get(ignored) != simdjson::SUCCESS) {
      fail("--json takes a valid JSON text", kExitUsage);
      return std::nullopt;
    }
    return PlistValue(bytesFromText(*json));
  }
  if (auto file = args.value("data-file")) {
    std::string error;
    std::optional<std::string> bytes = readUserFile(*file, &error);
    if (!bytes) {
      fail(error, kExitNo);
      return std::nullopt;
    }
    return PlistValue(bytesFromText(*bytes));
  }
  return PlistValue(*args.value("string"));
}

// Stores `value` under `key` (nullopt: removes it) and announces the change.
int changeDefaults(CliContext& context, const std::string& key, std::optional<PlistValue> value) {
  SettingsStore store(context.platform());
  return reportChange(
      store.updateValue(key,
                        [&](const std::optional<PlistValue>&) {
                          return Result<std::optional<PlistValue>>(std::move(value));
                        }),
      kExitSuccess);
}

}  // namespace

int defaultsReadCommand(CliContext& context) {
  std::unique_ptr<DefaultsSuite> holder;
  auto suite = openSuite(context, holder);
  if (!suite) return kExitNo;
  return readDefaults(**suite, context.arguments().positional);
}

int defaultsWriteCommand(CliContext& context) {
  const std::string& key = context.arguments().positional.at(0);
  std::optional<PlistValue> value = valueToWrite(context.arguments());
  if (!value) return kExitUsage;
  return changeDefaults(context, key, std::move(value));
}

int defaultsDeleteCommand(CliContext& context) {
  const std::string& key = context.arguments().positional.at(0);
  return changeDefaults(context, key, std::nullopt);
}

// ---- notify

int notifyCommand(CliContext& context) {
  const std::string& name = context.arguments().positional.at(0);
  Status posted = context.platform().notifications.post(name);
  if (!posted.ok()) return fail("cannot post " + name + ": " + posted.message(), kExitNo);
  return kExitSuccess;
}

}  // namespace quoxel::cli
