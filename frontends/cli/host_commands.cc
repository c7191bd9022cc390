// The host side of the command: reading and editing the shared settings as the host
// application does, and posting the change notifications.
#include <simdjson.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "frontends/cli/commands.h"
#include "kit/quoxel_kit.h"
#include "model/folder_to_watch.h"
#include "model/json_list_store.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/base64.h"
#include "platform/linux/linux_workspace.h"

namespace quoxel::cli {
namespace {

using Json = nlohmann::ordered_json;

// nlohmann's dump throws on a string that is not valid UTF-8 under its default handler. This one
// puts U+FFFD in place of the bad bytes, so a folder path with stray bytes can still be printed.
constexpr auto kReplaceInvalid = Json::error_handler_t::replace;

void printJSON(const Json& json) {
  std::cout << json.dump(-1, ' ', false, kReplaceInvalid) << "\n";
}

// Prints rows as columns separated by two spaces, each line after `indent`; the last column is
// not padded.
void printTable(const std::vector<std::vector<std::string>>& rows, std::string_view indent) {
  // Widths are counted in bytes, as the padding is, and cover the longest row, so the subtraction
  // below cannot go under zero.
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line(indent);
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Two spaces follow the widest cell: under the 7-byte header ENABLED, `no` is followed by 7
      // - 2 + 2 = 7 spaces, so the next column starts 9 bytes after the indent.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    std::cout << line << "\n";
  }
}

// Text that goes into the stored JSON must be Unicode, or it would be changed on the way.
bool isUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

// The returned pointer is owned by `holder`, which the caller must keep alive for as long as it
// uses the suite. On nullopt the error is already printed, so callers just return kExitNo.
std::optional<DefaultsSuite*> openSuite(CliContext& context,
                                        std::unique_ptr<DefaultsSuite>& holder) {
  holder = context.platform().defaults.initWithSuiteName(kSharedSuiteName);
  if (!holder) {
    fail("cannot open the settings suite " + std::string(kSharedSuiteName), kExitNo);
    return std::nullopt;
  }
  return holder.get();
}

// Posts `name` once a change is on disk; without a session bus the change stands and only a
// warning says that running extensions were not told.
void announce(CliContext& context, std::string_view name) {
  Status posted = context.platform().notifications.post(name);
  if (!posted.ok()) {
    warn("the change is saved, but " + std::string(name) +
         " could not be posted: " + posted.message());
  }
}

// Edits a list in place in the settings (strictly read, atomic against other writers) and
// announces the change. `edit` returns an exit code; the list is written only for kExitSuccess.
template <typename Record>
int editList(CliContext& context, ListEditResult (*update)(DefaultsSuite&, const ListEdit<Record>&),
             std::string_view notification, const std::function<int(std::vector<Record>&)>& edit) {
  std::unique_ptr<DefaultsSuite> holder;
  auto suite = openSuite(context, holder);
  if (!suite) return kExitNo;
  // Carries the exit code out of the callback, since `update` is told only whether to save. The
  // kUnreadable and kNotSaved cases return kExitNo whatever this holds.
  int outcome = kExitSuccess;
  ListEditResult result = update(**suite, [&](std::vector<Record>& records) {
    outcome = edit(records);
    return outcome == kExitSuccess;
  });
  switch (result.outcome) {
    case ListEditOutcome::kUnreadable:
      return fail("refusing to change the settings: " + result.status.message(), kExitNo);
    case ListEditOutcome::kNotSaved:
      return fail("cannot save the settings: " + result.status.message(), kExitNo);
    case ListEditOutcome::kKept:
      // Nothing was written, so nothing is announced. When `edit` turned the change down it has
      // printed its own message, such as the one for a duplicate folder in addFolder, and its code
      // passes through.
      return outcome;
    case ListEditOutcome::kSaved:
      break;
  }
  // Reached only from kSaved: a listener that rereads the settings on this notification must find
  // the new list there.
  announce(context, notification);
  return kExitSuccess;
}

// ---- settings

Json recordsJSON(const auto& records) {
  // Starting from an explicit array makes an empty list print as [] and not as null, which a
  // default Json would give.
  Json array = Json::array();
  for (const auto& record : records) array.push_back(record.toJSON());
  return array;
}

}  // namespace

void printFolderTable(const std::vector<FolderModel>& folders, std::string_view indent) {
  // The header is an ordinary row, so it counts towards the column widths and is printed even when
  // the list is empty.
  std::vector<std::vector<std::string>> rows = {{"ENABLED", "PATH"}};
  for (const FolderModel& folder : folders) {
    rows.push_back({folder.isEnabled ? "yes" : "no", folder.folder.path()});
  }
  printTable(rows, indent);
}

void printActionTable(const std::vector<ActionModel>& actions, std::string_view indent) {
  std::vector<std::vector<std::string>> rows = {{"ENABLED", "TYPE", "UUID", "NAME", "RUNS"}};
  for (const ActionModel& action : actions) {
    // Any type other than application is shown as a script. The same choice picks what RUNS holds:
    // the application's path, empty when unset, or the shell.
    bool isApplication = action.actionType() == ActionType::application;
    rows.push_back({action.isEnabled ? "yes" : "no", isApplication ? "application" : "script",
                    action.uuid(), action.name,
                    isApplication ? action.applicationPath.value_or("") : action.shell});
  }
  printTable(rows, indent);
}

int settingsCommand(CliContext& context) {
  SharedSettings& settings = SharedSettings::of(context.platform());
  // Both output forms read from this one object. ordered_json keeps the keys in the order they are
  // added; the text form prints the first two values as JSON but gives only the sizes of the two
  // lists.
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

// Ties the folder list to its update function and its notification, so that the add, remove,
// enable and disable commands all save and announce in the same way.
int editFolders(CliContext& context, const std::function<int(std::vector<FolderModel>&)>& edit) {
  return editList<FolderModel>(context, updateFolderList, kFolderDidUpdate, edit);
}

int addFolder(CliContext& context, const std::string& path, bool isEnabled) {
  // The path is checked before the settings are opened, so a refused folder changes nothing. The
  // record is made from the path folderPathToWatch returns, not from the text typed, and the
  // duplicate message names that path too.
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
    // Walks from the end because `change` may erase record i. With matches at 1 and 2, erasing 2
    // and then 1 leaves index 0 still right, while a forward walk would skip the record that moves
    // into the gap. An empty list ends the loop at once, without the unsigned index being used.
    for (std::size_t i = folders.size(); i-- > 0;) {
      if (isRecordOfFolder(folders[i], normalizedFolderPath(path))) {
        change(folders, i);
        found = true;
      }
    }
    // A folder already in the wanted state still counts as found, so enabling it twice is no
    // error. With no match, the code from `fail` keeps the list from being written.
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
  // A new folder is enabled unless --disabled is given. The operand is made absolute because a
  // relative path would mean something else to a process running in another folder.
  return addFolder(context, absolutePath(args.positional.at(0)), !args.has("disabled"));
}

int foldersRemoveCommand(CliContext& context) {
  // Erasing shifts the records after `i`, which does no harm only because changeFolders walks from
  // the end and has already visited them.
  return changeFolders(context, absolutePath(context.arguments().positional.at(0)),
                       [](std::vector<FolderModel>& folders, std::size_t i) {
                         folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
                       });
}

int foldersEnableCommand(CliContext& context) { return setFolderEnabled(context, true); }

int foldersDisableCommand(CliContext& context) { return setFolderEnabled(context, false); }

// ---- actions

namespace {

int listActions(const ParsedArguments& args, const std::vector<ActionModel>& actions) {
  if (args.has("json")) {
    printJSON(recordsJSON(actions));
    return kExitSuccess;
  }
  printActionTable(actions, "");
  return kExitSuccess;
}

int editActions(CliContext& context, const std::function<int(std::vector<ActionModel>&)>& edit) {
  return editList<ActionModel>(context, updateActionList, kActionDidUpdate, edit);
}

// Sets the icon from --icon FILE when given; false (with the error printed) when unreadable.
bool takeIcon(const ParsedArguments& args, ActionModel& action) {
  std::optional<std::string> file = args.value("icon");
  // Leaving out --icon is not an error: the action keeps the icon it was built with.
  if (!file) return true;
  std::string error;
  std::optional<std::string> bytes = readWholeFile(*file, &error);
  if (!bytes) {
    fail(error, kExitNo);
    return false;
  }
  action.icon = bytesFromText(*bytes);
  return true;
}

// The text and the icon file are checked before the settings are opened, so a bad argument leaves
// them unchanged. `action` is a copy of its own because the icon is filled in here.
int addAction(CliContext& context, const ParsedArguments& args, ActionModel action) {
  if (!isUtf8(action.name) || !isUtf8(action.shell) || !isUtf8(action.script) ||
      !isUtf8(action.applicationPath.value_or(""))) {
    return fail("names, paths, shells and scripts must be valid UTF-8", kExitUsage);
  }
  if (!takeIcon(args, action)) return kExitNo;
  int outcome = editActions(context, [&](std::vector<ActionModel>& actions) {
    actions.push_back(action);
    return kExitSuccess;
  });
  // The uuid is printed only once the action is saved, so a script can pass it on to the enable,
  // disable or remove command, which find actions by it.
  if (outcome == kExitSuccess) std::cout << action.uuid() << "\n";
  return outcome;
}

int addApplicationAction(CliContext& context, const ParsedArguments& args) {
  const std::string path = absolutePath(args.positional.at(0));
  // --force does not skip this check; it excuses only an application that cannot be started.
  if (!isUtf8(path)) return fail("the path is not valid UTF-8: " + path, kExitUsage);
  // An action that can never open anything is a mistake, unless the application comes later.
  if (Status startable = checkApplicationCanStart(path); !startable.ok() && !args.has("force")) {
    return fail(startable.message() + " (--force adds it anyway)", kExitNo);
  }
  // The name comes from --name, else from the desktop entry, else it stays as the constructor set
  // it.
  ActionModel action(path);
  if (auto name = args.value("name")) {
    action.name = *name;
  } else if (std::optional<std::string> entryName = desktopEntryName(path)) {
    action.name = *entryName;
  }
  action.hidesOthers = args.has("hides-others");
  return addAction(context, args, std::move(action));
}

int addScriptAction(CliContext& context, const ParsedArguments& args) {
  std::optional<std::string> shell = args.value("shell");
  std::optional<std::string> script = args.value("script");
  std::optional<std::string> scriptFile = args.value("script-file");
  // The comparison is true when both script sources are given or neither is, so exactly one must
  // be present: --script alone compares true with false and goes on.
  if (!shell || script.has_value() == scriptFile.has_value()) {
    return fail("actions add-script needs --shell and one of --script, --script-file", kExitUsage);
  }
  if (isRelativeShellPath(*shell)) {
    return fail("the shell must be an absolute path or a program name, not " + *shell, kExitUsage);
  }
  // After this block `script` holds the text from either source, which is why it is dereferenced
  // below without another check.
  if (scriptFile) {
    std::string error;
    script = readWholeFile(*scriptFile, &error);
    if (!script) return fail(error, kExitNo);
  }
  const int added = addAction(
      context, args, ActionModel(ActionType::script, args.positional.at(0), *script, *shell));
  // The first script action brings what every script action runs through.
  if (added == kExitSuccess) {
    // The action is already stored, so a message about the runner does not change the exit code.
    // It goes to standard error, leaving the uuid alone on standard output.
    if (std::optional<std::string> installed =
            QuoxelKit::installRunnerIfMissing(context.platform()))
      std::cerr << "quoxel: " << *installed << std::endl;
  }
  return added;
}

// Stops at the first action with this uuid, unlike changeFolders, which visits every match.
// Returning straight after `change` is also what lets a callback erase the element, as no shifted
// index is used afterwards.
int changeAction(CliContext& context, const std::string& uuid,
                 const std::function<void(std::vector<ActionModel>&, std::size_t)>& change) {
  return editActions(context, [&](std::vector<ActionModel>& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].uuid() == uuid) {
        change(actions, i);
        return kExitSuccess;
      }
    }
    return fail("no action has the uuid " + uuid, kExitNo);
  });
}

int setActionEnabled(CliContext& context, bool isEnabled) {
  return changeAction(context, context.arguments().positional.at(0),
                      [isEnabled](std::vector<ActionModel>& actions, std::size_t i) {
                        actions[i].isEnabled = isEnabled;
                      });
}

}  // namespace

int actionsListCommand(CliContext& context) {
  return listActions(context.arguments(), SharedSettings::of(context.platform()).actions().value());
}

int actionsEnabledCommand(CliContext& context) {
  return listActions(context.arguments(),
                     allEnabledActions(SharedSettings::of(context.platform())));
}

int actionsAddAppCommand(CliContext& context) {
  return addApplicationAction(context, context.arguments());
}

int actionsAddScriptCommand(CliContext& context) {
  return addScriptAction(context, context.arguments());
}

int actionsEnableCommand(CliContext& context) { return setActionEnabled(context, true); }

int actionsDisableCommand(CliContext& context) { return setActionEnabled(context, false); }

int actionsRemoveCommand(CliContext& context) {
  return changeAction(context, context.arguments().positional.at(0),
                      [](std::vector<ActionModel>& actions, std::size_t i) {
                        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
                      });
}

// ---- defaults

namespace {

// A stored value as readable text: data that is UTF-8 shows as its text (the lists are JSON),
// other data as Base64.
Json describe(const PlistValue& value) {
  // Data and dates are wrapped in a one-key object to tell them from strings and numbers: the two
  // bytes of [] stored as data print as {"data":"[]"}, while a stored string prints bare.
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PlistData>) {
          std::string_view text = textView(*v.bytes);
          // A single byte FF is not UTF-8, for example, so it prints as {"base64":"/w=="}.
          return isUtf8(text) ? Json{{"data", text}} : Json{{"base64", base64Encode(*v.bytes)}};
        } else if constexpr (std::is_same_v<T, PlistDate>) {
          return Json{{"date", v.secondsSinceReferenceDate}};
        } else if constexpr (std::is_same_v<T, PlistArray>) {
          Json array = Json::array();
          // Nested values go through the same conversion, so data inside an array or a dictionary
          // is wrapped as well.
          for (const PlistValue& element : v) array.push_back(describe(element));
          return array;
        } else if constexpr (std::is_same_v<T, PlistDictionary>) {
          Json object = Json::object();
          for (const auto& [key, element] : v) object[key] = describe(element);
          return object;
        } else {
          // The remaining alternatives must convert to Json directly; a new stored type that does
          // not needs its own branch above.
          return Json(v);
        }
      },
      value.storage());
}

// The notifications that announce a change of `key`: any stored value may change the menus
// (ActionDidUpdate); the folder list also changes the watched folders.
std::vector<std::string_view> notificationsFor(std::string_view key) {
  if (key == "folders") return {kFolderDidUpdate, kActionDidUpdate};
  return {kActionDidUpdate};
}

// Prints every stored value, or the one under keys[0].
int readDefaults(DefaultsSuite& suite, const std::vector<std::string>& keys) {
  // The whole suite is indented for reading, while a single value is printed on one line. An empty
  // suite prints an empty object and succeeds, but a named key with no value is an error.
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
  // Each option adds 0 or 1, so none gives 0 and two give 2, and both are refused.
  for (const char* name : {"bool", "json", "data-file", "string"}) given += args.has(name);
  if (given != 1) {
    fail("defaults write needs one of --bool, --json, --data-file, --string", kExitUsage);
    return std::nullopt;
  }
  if (auto text = args.value("bool")) {
    // The match is exact: `True`, `yes` and `1` are refused.
    if (*text == "true" || *text == "false") return PlistValue(*text == "true");
    fail("--bool takes true or false", kExitUsage);
    return std::nullopt;
  }
  if (auto json = args.value("json")) {
    // Parsing is only a check. The bytes stored are the text as given, so spacing, key order and
    // the spelling of numbers stay as typed.
    simdjson::dom::parser parser;
    simdjson::dom::element ignored;
    if (parser.parse(json->data(), json->size()).get(ignored) != simdjson::SUCCESS) {
      fail("--json takes a valid JSON text", kExitUsage);
      return std::nullopt;
    }
    return PlistValue(bytesFromText(*json));
  }
  // Unlike --json, the file may hold bytes of any kind, as they are stored without being parsed.
  if (auto file = args.value("data-file")) {
    std::string error;
    std::optional<std::string> bytes = readWholeFile(*file, &error);
    if (!bytes) {
      fail(error, kExitNo);
      return std::nullopt;
    }
    return PlistValue(bytesFromText(*bytes));
  }
  // Only --string is left, since exactly one option was counted and the other three have been
  // tried. It is stored as a string, not as data like --json.
  return PlistValue(*args.value("string"));
}

// Applies `change` to the suite and announces a change of `key` when it has a notification.
int changeDefaults(CliContext& context, const std::string& key,
                   const std::function<Status(DefaultsSuite&)>& change) {
  std::unique_ptr<DefaultsSuite> holder;
  auto suite = openSuite(context, holder);
  if (!suite) return kExitNo;
  Status changed = change(**suite);
  if (!changed.ok()) return fail("cannot save the settings: " + changed.message(), kExitNo);
  // Each notification is posted on its own. One that fails only warns, and the command still
  // reports success because the change is saved.
  for (std::string_view notification : notificationsFor(key)) announce(context, notification);
  return kExitSuccess;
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
  // Worked out before the suite is opened, so a bad argument leaves the settings alone and posts
  // nothing.
  std::optional<PlistValue> value = valueToWrite(context.arguments());
  if (!value) return kExitUsage;
  // The lambda moves the value away, so it may run only once, which is how often changeDefaults
  // calls it.
  return changeDefaults(
      context, key, [&](DefaultsSuite& suite) { return suite.setObject(key, std::move(*value)); });
}

int defaultsDeleteCommand(CliContext& context) {
  const std::string& key = context.arguments().positional.at(0);
  return changeDefaults(context, key,
                        [&](DefaultsSuite& suite) { return suite.removeObject(key); });
}

// ---- notify

int notifyCommand(CliContext& context) {
  const std::string& name = context.arguments().positional.at(0);
  // Posting is the whole job here, so a failure sets the exit code, whereas `announce` only warns.
  // The name is sent as typed, not compared with the known notifications.
  Status posted = context.platform().notifications.post(name);
  if (!posted.ok()) return fail("cannot post " + name + ": " + posted.message(), kExitNo);
  return kExitSuccess;
}

}  // namespace quoxel::cli
