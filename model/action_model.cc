/*
 * Turns action records into JSON and back, and reads the meaning out of the texts they hold. The
 * fields() tables tie each key to its member and serve both directions, so fromJSON and toJSON
 * hold no keys of their own. Choices such as `arguments`, `runIn` and `submenu` stay in the record
 * as text, and small functions here interpret them on request, which lets a record hold a word
 * that this code does not know. allEnabledActions takes the stored list from the shared settings
 * and copies out the enabled records.
 */
#include "model/action_model.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "base/uuid.h"
#include "model/json_fields.h"
#include "model/record_fields.h"
#include "model/shared_setting.h"

namespace quoxel {
namespace {

// Trailing slashes are dropped first, so "/Applications/My Tool.app/" gives "My Tool.app". One
// character is always left in the loop, so "/" stays and then gives "" as the text after its
// slash.
std::string lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The last path component without its last full-stop piece, the other pieces joined by one
// full stop.
std::string nameFromApplicationPath(std::string_view path) {
  std::vector<std::string> pieces = text::splitOnFullStops(lastPathComponent(path));
  // The last piece goes even when it is the only one, which is why a name without a full stop ends
  // up empty. The guard matters because pop_back on an empty vector is undefined.
  if (!pieces.empty()) pieces.pop_back();
  std::string name;
  for (const std::string& piece : pieces) {
    // The full stop goes before every piece but the first: "Foo" and "bar" give "Foo.bar".
    if (!name.empty()) name += '.';
    name += piece;
  }
  return name;
}

}  // namespace

namespace json {

// "actionType": required, the JSON integer 0 or 1.
template <>
struct Codec<ActionType> {
  // `value` is set only for a known code; a missing member, a wrong type or an unknown number
  // returns false and leaves it untouched.
  static bool read(const simdjson::dom::object& object, std::string_view key, ActionType& value) {
    std::optional<std::int64_t> code = requiredInteger(object, key);
    std::optional<ActionType> type = code ? actionTypeFromInteger(*code) : std::nullopt;
    if (type) value = *type;
    return type.has_value();
  }
  static void write(ActionType value, std::string_view key, nlohmann::ordered_json& object) {
    // The enumerator's number is the stored form, so renumbering ActionType would change the
    // meaning of records already written.
    object[std::string(key)] = static_cast<std::int64_t>(value);
  }
};

}  // namespace json

std::optional<ActionType> actionTypeFromInteger(std::int64_t value) {
  // A plain cast would accept 2 and yield an ActionType that matches no enumerator; the switch
  // lets only the known codes through.
  switch (value) {
    case 0:
      return ActionType::script;
    case 1:
      return ActionType::application;
    default:
      return std::nullopt;
  }
}

// Takes the uuid as given: the public constructors pass a fresh one, fromJSON an empty one that
// the record's own replaces.
ActionModel::ActionModel(ActionType actionType, std::string uuid)
    : actionType_(actionType), uuid_(std::move(uuid)) {}

// A NewScript may name application as its kind; applicationPath is then still absent and left for
// the caller to set.
ActionModel::ActionModel(NewScript fields) : ActionModel(fields.actionType, makeUuidString()) {
  name = std::move(fields.name);
  script = std::move(fields.script);
  shell = std::move(fields.shell);
}

ActionModel::ActionModel(std::string applicationPath)
    : ActionModel(ActionType::application, makeUuidString()) {
  // The name is taken before the path is moved away in the next line. There the parameter hides
  // the member of the same name, hence this->.
  name = nameFromApplicationPath(applicationPath);
  this->applicationPath = std::move(applicationPath);
}

// The members of an action record: key, then the field (its C++ type says how it is read and
// written, record_fields.h). Adding a member is one row here plus what it does.
std::span<const json::Field<ActionModel>> ActionModel::fields() {
  using json::field;
  // Static, so the returned span stays valid after the call. The order of the rows is the order in
  // which members are written. The table sits in a member function, which gives it access to the
  // private actionType_ and uuid_.
  static constexpr json::Field<ActionModel> kFields[] = {
      field<ActionModel, &ActionModel::actionType_>("actionType"),
      field<ActionModel, &ActionModel::uuid_>("uuid"),
      field<ActionModel, &ActionModel::name>("name"),
      field<ActionModel, &ActionModel::icon>("icon"),
      field<ActionModel, &ActionModel::applicationPath>("applicationPath"),
      field<ActionModel, &ActionModel::shell>("shell"),
      field<ActionModel, &ActionModel::script>("script"),
      field<ActionModel, &ActionModel::isEnabled>("isEnabled"),
      field<ActionModel, &ActionModel::silent>("silent"),
      field<ActionModel, &ActionModel::hidesOthers>("hidesOthers"),
      field<ActionModel, &ActionModel::conditions>("conditions"),
      field<ActionModel, &ActionModel::submenu>("submenu"),
      field<ActionModel, &ActionModel::description>("description"),
      field<ActionModel, &ActionModel::arguments>("arguments"),
      field<ActionModel, &ActionModel::runIn>("runIn"),
      field<ActionModel, &ActionModel::separatorBefore>("separatorBefore"),
      field<ActionModel, &ActionModel::iconName>("iconName"),
      field<ActionModel, &ActionModel::localizedNames>("localizedNames"),
      field<ActionModel, &ActionModel::shortcut>("shortcut"),
      field<ActionModel, &ActionModel::importedFrom>("importedFrom"),
  };
  return kFields;
}

std::span<const json::Field<ActionConditions>> ActionConditions::fields() {
  using json::field;
  // The key "requires" is a keyword in C++20 and cannot name a member, so this row's key and
  // member differ.
  static constexpr json::Field<ActionConditions> kFields[] = {
      field<ActionConditions, &ActionConditions::mimeTypes>("mimeTypes"),
      field<ActionConditions, &ActionConditions::patterns>("patterns"),
      field<ActionConditions, &ActionConditions::minItems>("minItems"),
      field<ActionConditions, &ActionConditions::maxItems>("maxItems"),
      field<ActionConditions, &ActionConditions::requiredPrograms>("requires"),
  };
  return kFields;
}

std::optional<ActionModel> ActionModel::fromJSON(const simdjson::dom::element& json) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  // The script kind and the empty uuid are only placeholders: both members are required, so a
  // successful read overwrites them. After a failed read the record may be half filled, and it is
  // dropped.
  ActionModel record(ActionType::script, std::string());
  if (!json::readFields<ActionModel>(object, fields(), record)) return std::nullopt;
  return record;
}

nlohmann::ordered_json ActionModel::toJSON() const {
  return json::writeFields<ActionModel>(*this, fields());
}

std::span<const json::Field<ImportedFrom>> ImportedFrom::fields() {
  using json::field;
  static constexpr json::Field<ImportedFrom> kFields[] = {
      field<ImportedFrom, &ImportedFrom::format>("format"),
      field<ImportedFrom, &ImportedFrom::file>("file"),
      field<ImportedFrom, &ImportedFrom::id>("id"),
  };
  return kFields;
}

std::optional<ScriptArguments> scriptArgumentsFrom(const std::optional<std::string>& arguments) {
  // The comparison is exact: "Joined" and "" give nullopt, which checkActionToStore turns into a
  // refusal.
  if (!arguments || *arguments == "joined") return ScriptArguments::joined;
  if (*arguments == "separate") return ScriptArguments::separate;
  if (*arguments == "perItem") return ScriptArguments::perItem;
  return std::nullopt;
}

std::optional<ScriptRunPlace> scriptRunPlaceFrom(const std::optional<std::string>& runIn) {
  // The words here are also spelled out in checkActionToStore's refusal, so a new place has to be
  // added to both and to ScriptRunPlace.
  if (!runIn || *runIn == "background") return ScriptRunPlace::background;
  if (*runIn == "terminal") return ScriptRunPlace::terminal;
  if (*runIn == "output") return ScriptRunPlace::output;
  return std::nullopt;
}

// The result refers to a string inside `action`, so it must not be used after the action is
// changed or gone.
const std::string& localizedName(const ActionModel& action,
                                 std::span<const std::string> languages) {
  if (action.localizedNames.empty()) return action.name;
  // The user's order decides, not the map's: for "pt_BR", "pt" and an action translated only under
  // "pt", the second round finds it.
  for (const std::string& language : languages) {
    if (auto found = action.localizedNames.find(language); found != action.localizedNames.end()) {
      return found->second;
    }
  }
  return action.name;
}

std::vector<std::string> submenuTitles(const std::optional<std::string>& submenu) {
  std::vector<std::string> titles;
  if (!submenu) return titles;
  std::size_t begin = 0;
  while (begin <= submenu->size()) {
    // min turns "no further slash" into the end of the text. "Images//Convert" has 15 bytes: 0 to
    // 6 gives "Images", 7 to 7 is empty and skipped, 8 to 15 gives "Convert", and begin becomes
    // 16, which ends the loop.
    const std::size_t end = std::min(submenu->find('/', begin), submenu->size());
    if (end > begin) titles.push_back(submenu->substr(begin, end - begin));
    begin = end + 1;
  }
  return titles;
}

bool isRelativeShellPath(std::string_view shell) {
  // "sh" has no slash and "/bin/sh" starts with one, so both are false; "bin/sh" and "./run" are
  // true. "~/bin/sh" is true as well, since "~" is not expanded here.
  return shell.find('/') != std::string_view::npos && !shell.starts_with('/');
}

std::vector<ActionModel> allEnabledActions(SharedSettings& settings) {
  // Holding the shared pointer keeps this list alive while it is copied, even if the setting gets
  // a new one meanwhile.
  const std::shared_ptr<const std::vector<ActionModel>> stored = settings.actions().sharedValue();
  std::vector<ActionModel> actions;
  // Positions count enabled records only: with the second of three disabled, the third is at index
  // 1. A caller must therefore not use such an index on the stored list.
  std::copy_if(stored->begin(), stored->end(), std::back_inserter(actions),
               [](const ActionModel& action) { return action.isEnabled; });
  return actions;
}

}  // namespace quoxel
