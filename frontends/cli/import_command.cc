// `quoxel import`: the actions of other file managers' own formats, read from their standard
// places or the files and folders named, turned into records and stored.
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "frontends/cli/commands.h"
#include "importers/linux/action_files.h"
#include "kit/quoxel_kit.h"

namespace quoxel::cli {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// For a script the brackets hold `arguments`, or `joined` when unset, then `runIn` if there is
// one: with neither set the result is `script (joined)`.
std::string describe(const ActionModel& action) {
  if (action.actionType() == ActionType::application) {
    return "application " + action.applicationPath.value_or("");
  }
  std::string kind = "script (" + action.arguments.value_or("joined");
  if (action.runIn) kind += ", " + *action.runIn;
  return kind + ")";
}

const char* changeName(ImportChange change) {
  switch (change) {
    case ImportChange::added:
      return "added";
    case ImportChange::updated:
      return "updated";
    case ImportChange::unchanged:
      return "unchanged";
  }
  return "";
}

void printFound(const FoundAction& found, const std::optional<ImportChange>& change) {
  std::cout << found.source.file;
  // The id is shown only when it says more than the file name already does.
  if (!found.source.id.empty() && found.source.id != fs::path(found.source.file).filename()) {
    std::cout << " [" << found.source.id << "]";
  }
  std::cout << "\n  " << found.name << ": ";
  // The reason ends the entry here, so dropped parts are listed only for actions that could be
  // imported.
  if (!found.action) {
    std::cout << "not imported: " << found.whyNot << "\n";
    return;
  }
  std::cout << describe(*found.action);
  if (!found.action->isEnabled) std::cout << ", disabled";
  if (change) std::cout << " - " << changeName(*change);
  std::cout << "\n";
  if (found.action->actionType() == ActionType::script) {
    std::string script = found.action->script;
    // Puts the margin after each newline that has text behind it. In `a\nb` the newline is at 1,
    // six characters go in at 2, and `at` moves to 8, where `b` now stands, so the inserted text
    // is not searched again. A final newline gets no margin and is removed below, as the print
    // adds its own.
    for (std::size_t at = 0;
         (at = script.find('\n', at)) != std::string::npos && at + 1 < script.size();) {
      script.insert(at + 1, "    | ");
      at += 7;
    }
    if (!script.empty() && script.back() == '\n') script.pop_back();
    std::cout << "    | " << script << "\n";
  }
  for (const std::string& dropped : found.dropped)
    std::cout << "  no counterpart: " << dropped << "\n";
}

Json foundJSON(const FoundAction& found, const std::optional<ImportChange>& change) {
  Json json;
  json["format"] = found.source.format;
  json["file"] = found.source.file;
  json["id"] = found.source.id;
  json["name"] = found.name;
  // One of `action` and `whyNot` is always null. The `change` key is absent when there is no
  // result to report: after a dry run, a failed edit or for an entry without an action.
  json["action"] = found.action ? found.action->toJSON() : Json(nullptr);
  json["whyNot"] = found.action ? Json(nullptr) : Json(found.whyNot);
  json["dropped"] = found.dropped;
  json["folders"] = found.folders;
  if (change) json["change"] = changeName(*change);
  return json;
}

}  // namespace

int importCommand(CliContext& context) {
  const ParsedArguments& args = context.arguments();
  std::vector<ActionFile> files;
  for (const std::string& operand : args.positional) {
    const std::string path = absolutePath(operand);
    // With an error_code, is_directory returns false for a missing path instead of throwing, and
    // the operand is then judged by actionFileFormat. An unknown one ends the command before any
    // action is read or stored.
    std::error_code error;
    if (fs::is_directory(path, error)) {
      addActionFolder(path, files);
    } else if (std::optional<ActionFileFormat> format = actionFileFormat(path)) {
      files.push_back({path, *format});
    } else {
      return fail(operand + " is no Nemo, Thunar, KDE or FileManager-Actions action file",
                  kExitUsage);
    }
  }
  // Without operands the standard places are read; with operands they are added only for --system.
  if (args.positional.empty() || args.has("system")) {
    std::vector<ActionFile> standard = standardActionFiles(args.has("system"));
    files.insert(files.end(), standard.begin(), standard.end());
  }
  std::vector<FoundAction> found = readActionFiles(files, context.platform().images);
  // Runs parallel to `found`, by index. An entry stays empty after a dry run or when its action
  // could not be imported.
  std::vector<std::optional<ImportChange>> changes(found.size());
  int outcome = kExitSuccess;
  if (!args.has("dry-run")) {
    bool anyScript = false;
    outcome = editStoredActions(context, [&](std::vector<ActionModel>& actions) {
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i].action) continue;
        changes[i] = mergeImported(actions, *found[i].action);
        // Set for unchanged scripts too, so importing the same files again also brings back a
        // missing runner.
        anyScript |= found[i].action->actionType() == ActionType::script;
      }
      return kExitSuccess;
    });
    // Nothing is stored when the edit fails: the report then shows no change.
    if (outcome != kExitSuccess) changes.assign(found.size(), std::nullopt);
    if (outcome == kExitSuccess && anyScript) {
      if (std::optional<std::string> installed =
              QuoxelKit::installRunnerIfMissing(context.platform())) {
        std::cerr << "quoxel: " << *installed << std::endl;
      }
    }
  }
  // The report comes after the edit because it shows what became of each action. It is printed
  // even when the edit failed, and the exit code then tells of the failure.
  if (args.has("json")) {
    Json list = Json::array();
    for (std::size_t i = 0; i < found.size(); ++i) list.push_back(foundJSON(found[i], changes[i]));
    std::cout << list.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  } else {
    for (std::size_t i = 0; i < found.size(); ++i) printFound(found[i], changes[i]);
    if (found.empty())
      std::cout << "no actions of Nemo, Thunar, KDE or FileManager-Actions found\n";
  }
  return outcome;
}

}  // namespace quoxel::cli
