#include "model/action_model.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "model/json_fields.h"
#include "model/shared_setting.h"
#include "platform/base64.h"
#include "platform/text.h"
#include "platform/uuid.h"

namespace quoxel {
namespace {

std::string lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The last path component without its last full-stop piece, the other pieces joined by one
// full stop.
std::string nameFromApplicationPath(std::string_view path) {
  std::vector<std::string> pieces = text::splitOnFullStops(lastPathComponent(path));
  if (!pieces.empty()) pieces.pop_back();
  std::string name;
  for (const std::string& piece : pieces) {
    if (!name.empty()) name += '.';
    name += piece;
  }
  return name;
}

}  // namespace

std::optional<ActionType> actionTypeFromInteger(std::int64_t value) {
  switch (value) {
    case 0:
      return ActionType::script;
    case 1:
      return ActionType::application;
    default:
      return std::nullopt;
  }
}

ActionModel::ActionModel(ActionType actionType, std::string uuid)
    : actionType_(actionType), uuid_(std::move(uuid)) {}

ActionModel::ActionModel(ActionType actionType, std::string name, std::string script,
                         std::string shell)
    : ActionModel(actionType, makeUuidString()) {
  this->name = std::move(name);
  this->script = std::move(script);
  this->shell = std::move(shell);
}

ActionModel::ActionModel(std::string applicationPath)
    : ActionModel(ActionType::application, makeUuidString()) {
  name = nameFromApplicationPath(applicationPath);
  this->applicationPath = std::move(applicationPath);
}

std::optional<ActionModel> ActionModel::fromJSON(const simdjson::dom::element& json) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  std::optional<std::int64_t> typeCode = json::requiredInteger(object, "actionType");
  std::optional<ActionType> actionType = typeCode ? actionTypeFromInteger(*typeCode) : std::nullopt;
  std::optional<std::string_view> uuid = json::requiredString(object, "uuid");
  std::optional<std::string_view> name = json::requiredString(object, "name");
  std::optional<std::optional<Bytes>> icon = json::optionalBase64(object, "icon");
  std::optional<std::optional<std::string_view>> applicationPath =
      json::optionalString(object, "applicationPath");
  std::optional<std::string_view> shell = json::requiredString(object, "shell");
  std::optional<std::string_view> script = json::requiredString(object, "script");
  std::optional<bool> isEnabled = json::requiredBoolean(object, "isEnabled");
  std::optional<bool> silent = json::requiredBoolean(object, "silent");
  std::optional<bool> hidesOthers = json::requiredBoolean(object, "hidesOthers");
  if (!actionType || !uuid || !name || !icon || !applicationPath || !shell || !script ||
      !isEnabled || !silent || !hidesOthers) {
    return std::nullopt;
  }
  ActionModel record(*actionType, std::string(*uuid));
  record.name = *name;
  record.icon = std::move(*icon);
  if (*applicationPath) record.applicationPath = std::string(**applicationPath);
  record.shell = *shell;
  record.script = *script;
  record.isEnabled = *isEnabled;
  record.silent = *silent;
  record.hidesOthers = *hidesOthers;
  record.otherMembers =
      json::otherMembers(object, {"actionType", "uuid", "name", "icon", "applicationPath", "shell",
                                  "script", "isEnabled", "silent", "hidesOthers"});
  return record;
}

nlohmann::ordered_json ActionModel::toJSON() const {
  nlohmann::ordered_json object;
  object["actionType"] = static_cast<std::int64_t>(actionType_);
  object["uuid"] = uuid_;
  object["name"] = name;
  if (icon) object["icon"] = base64Encode(*icon);
  if (applicationPath) object["applicationPath"] = *applicationPath;
  object["shell"] = shell;
  object["script"] = script;
  object["isEnabled"] = isEnabled;
  object["silent"] = silent;
  object["hidesOthers"] = hidesOthers;
  for (const auto& [key, value] : otherMembers) {
    object[key] = nlohmann::ordered_json::parse(value);
  }
  return object;
}

bool isRelativeShellPath(std::string_view shell) {
  return shell.find('/') != std::string_view::npos && !shell.starts_with('/');
}

std::vector<ActionModel> allEnabledActions(SharedSettings& settings) {
  const std::shared_ptr<const std::vector<ActionModel>> stored = settings.actions().sharedValue();
  std::vector<ActionModel> actions;
  std::copy_if(stored->begin(), stored->end(), std::back_inserter(actions),
               [](const ActionModel& action) { return action.isEnabled; });
  return actions;
}

}  // namespace quoxel
