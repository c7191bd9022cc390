#ifndef QUOXEL_MODEL_ACTION_MODEL_H_
#define QUOXEL_MODEL_ACTION_MODEL_H_

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/other_members.h"

namespace simdjson::dom {
class element;
}  // namespace simdjson::dom

namespace quoxel {

class SharedSettings;

namespace json {
template <class Record>
struct Field;
}  // namespace json

// The kind of an action, stored as an integer.
enum class ActionType : std::int64_t {
  script = 0,       // runs `script` with `shell` on the targets
  application = 1,  // opens the targets with the application at `applicationPath`
};

// script for 0, application for 1, nullopt for any other integer.
std::optional<ActionType> actionTypeFromInteger(std::int64_t value);

// When an action shows, for the targets of a menu: every condition given must hold. An action
// without conditions shows for any targets.
struct ActionConditions {
  // Content types every target must have: a target matches when its type is, or is a subtype
  // of, one entry without "!" (any type when there is none) and of no entry with a leading "!".
  std::vector<std::string> mimeTypes;
  // Glob patterns ("*", "?", "[...]") every target's name must match, without regard to case;
  // the same rule of included and "!" excluded entries.
  std::vector<std::string> patterns;
  // Bounds on the number of targets.
  std::optional<std::int64_t> minItems;
  std::optional<std::int64_t> maxItems;
  // Programs that must exist: names found in PATH, or absolute paths. (Stored as "requires".)
  std::vector<std::string> requiredPrograms;
  OtherMembers otherMembers;  // written back after the known members

  static std::span<const json::Field<ActionConditions>> fields();

  friend bool operator==(const ActionConditions&, const ActionConditions&) = default;
};

// Where an imported action came from, so that a second import updates it instead of adding it
// again.
struct ImportedFrom {
  std::string format;  // "nemo", "thunar", "kde" or "fma"
  std::string file;    // the file it was read from
  std::string id;      // the action's id in that file
  OtherMembers otherMembers;

  static std::span<const json::Field<ImportedFrom>> fields();

  friend bool operator==(const ImportedFrom&, const ImportedFrom&) = default;
};

// One entry of the "actions" list: an application to open the targets with, or a script to
// run on them.
//
// JSON form, one object: "actionType" (JSON integer 0 or 1), "uuid", "name", "shell", "script"
// (strings), "isEnabled", "silent", "hidesOthers" (JSON booleans) are required; "icon" (strict
// Base64), "applicationPath", "submenu", "description", "arguments", "runIn", "iconName",
// "shortcut" (strings), "separatorBefore" (boolean), "localizedNames" (an object of strings),
// "conditions" (an object: "mimeTypes", "patterns", "requires" arrays of strings, "minItems",
// "maxItems" integers) and "importedFrom" (an object: "format", "file", "id" strings) may be
// missing or null for none. Keys match exactly, other members are kept as they are
// (otherMembers), member order is free. The members and their rules are the table in
// action_model.cc (fields()); a record without the optional members is written exactly as it
// was read.
class ActionModel {
 public:
  // What a new script action is made of, by name:
  // ActionModel({.name = "Zip", .script = "zip -r ...", .shell = "/bin/sh"}).
  struct NewScript {
    ActionType actionType = ActionType::script;
    std::string name;
    std::string script;
    std::string shell;
  };
  // A new action with a fresh uuid.
  explicit ActionModel(NewScript fields);
  // A new application action with a fresh uuid, named after the last component of
  // `applicationPath` without its extension ("/Applications/My Tool.app" -> "My Tool",
  // "Foo.bar.app" -> "Foo.bar", "a..b.app" -> "a.b", "Terminal" -> "").
  explicit ActionModel(std::string applicationPath);

  // Reads one record from a JSON object; nullopt when a required member is missing or null, a
  // member has another JSON type, "actionType" is not the integer 0 or 1, or "icon" is not
  // strict Base64. "uuid" is taken as it stands.
  static std::optional<ActionModel> fromJSON(const simdjson::dom::element& json);

  // The record as one JSON object, members in field order; absent fields are left out.
  nlohmann::ordered_json toJSON() const;

  ActionType actionType() const { return actionType_; }
  // Canonical upper-case UUID text for a constructed record.
  const std::string& uuid() const { return uuid_; }

  // The menu image of the record (nsImage) is in model/action_icon.h.

  friend bool operator==(const ActionModel&, const ActionModel&) = default;

  // The stored members, by key, in the order they are written.
  static std::span<const json::Field<ActionModel>> fields();

  std::string name;
  std::optional<Bytes> icon;  // image file bytes
  std::optional<std::string> applicationPath;
  std::string shell;
  std::string script;
  bool isEnabled = true;
  bool silent = false;  // stored and carried, never acted on
  bool hidesOthers = false;
  // When the action shows; none: for any targets.
  std::optional<ActionConditions> conditions;
  // The "/"-separated titles of the submenu the item is in ("Images/Convert"); none: the menu
  // itself. Actions with the same path share one submenu (see submenuTitles()).
  std::optional<std::string> submenu;
  // The item's tooltip, where the file manager shows one.
  std::optional<std::string> description;
  // How a script action hands the targets to its script: "joined", "separate" or "perItem"
  // (see ScriptArguments); none: joined.
  std::optional<std::string> arguments;
  // Where a script action runs: "background", "terminal" or "output" (see ScriptRunPlace); none:
  // background.
  std::optional<std::string> runIn;
  // A separator before the item (none before the first item of a menu); none: false.
  std::optional<bool> separatorBefore;
  // An icon-theme name, used when `icon` is absent, before the application's icon.
  std::optional<std::string> iconName;
  // The name shown under a language ("de", "pt_BR"), by tag; else `name`.
  std::map<std::string, std::string> localizedNames;
  // A keyboard accelerator in GTK syntax ("<Control><Alt>j").
  std::optional<std::string> shortcut;
  std::optional<ImportedFrom> importedFrom;
  OtherMembers otherMembers;  // written back after the known members

 private:
  ActionModel(ActionType actionType, std::string uuid);

  ActionType actionType_;
  std::string uuid_;
};

// How a script receives the target paths.
enum class ScriptArguments {
  joined,    // all in its first argument, joined by single spaces
  separate,  // each its own argument, in order
  perItem,   // one run per target, one after the other, each with that path as its argument
};

// The way `arguments` names ("joined", "separate", "perItem"; none: joined), nullopt for any
// other text.
std::optional<ScriptArguments> scriptArgumentsFrom(const std::optional<std::string>& arguments);

// Where a script action runs.
enum class ScriptRunPlace {
  background,  // as any script: outcome told by notification
  terminal,    // in the user's terminal, kept open until a key is pressed
  output,      // in the background, its output and exit status shown in a window when it ends
};

// The way `runIn` names ("background", "terminal", "output"; none: background), nullopt for any
// other text.
std::optional<ScriptRunPlace> scriptRunPlaceFrom(const std::optional<std::string>& runIn);

// The name `action` shows for a user of `languages` (most preferred first, each followed by its
// shorter forms, as Bundle::preferredLocalizations gives them): the localizedNames entry whose tag
// is the first of them to have one, tags compared exactly ("pt_BR"); else `name`.
const std::string& localizedName(const ActionModel& action, std::span<const std::string> languages);

// The titles of `submenu` split at "/", empty pieces left out; empty for none.
std::vector<std::string> submenuTitles(const std::optional<std::string>& submenu);

// Whether a script action's `shell` is a relative path with a slash ("bin/sh"), which would
// name a different program from wherever it is started. An absolute path, or a bare program
// name that is looked up in PATH, is not.
bool isRelativeShellPath(std::string_view shell);

// The enabled records of the "actions" setting, in stored order. Menus and commands agree on
// positions in this list. Reads the setting afresh; empty when nothing usable is stored.
std::vector<ActionModel> allEnabledActions(SharedSettings& settings);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_ACTION_MODEL_H_
