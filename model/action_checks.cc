/*
 * Judges an action record before it is stored, and tells what stands in the way of one that may be
 * stored. checkActionToStore goes through the rules in order and returns at the first one broken,
 * so a caller sees one refusal at a time. Its helpers take the submenu and the conditions, whose
 * rules need several steps. actionWarnings runs the same check first and relies on its outcome,
 * then asks ProgramChecks about the application, or about the shell and script. Nothing is kept
 * between calls.
 */
#include "model/action_checks.h"

#include "model/json_fields.h"
#include "model/keyboard_shortcut.h"

namespace quoxel {
namespace {

// `what` opens the message and so carries its own article: "the name", 1030 and 1024 give "the
// name is 1030 bytes long; at most 1024 are stored".
std::string tooLong(std::string_view what, std::size_t size, std::size_t limit) {
  return std::string(what) + " is " + std::to_string(size) + " bytes long; at most " +
         std::to_string(limit) + " are stored";
}

// The view points into the string inside `text`, so it must not outlive that optional or a change
// to it.
std::string_view orEmpty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// The text of a condition entry without its leading "!".
std::string_view withoutExclusion(std::string_view entry) {
  // Only one mark is taken off: "!!a" becomes "!a", and a lone "!" becomes empty, which both
  // callers below refuse.
  if (entry.starts_with('!')) entry.remove_prefix(1);
  return entry;
}

// A content type as "media/subtype", both parts non-empty ("image/*" names every image type).
bool isContentTypeForm(std::string_view type) {
  const std::size_t slash = type.find('/');
  // In "image/png" the slash is at 5 of 9 bytes, so both sides have text. "/png" fails on slash >
  // 0, "image/" on slash + 1 < size, and "a/b/c" on the search for a second slash.
  return slash != std::string_view::npos && slash > 0 && slash + 1 < type.size() &&
         type.find('/', slash + 1) == std::string_view::npos &&
         type.find_first_of(" \t\n") == std::string_view::npos;
}

Status checkConditions(const ActionConditions& conditions) {
  for (const std::vector<std::string>* entries :
       {&conditions.mimeTypes, &conditions.patterns, &conditions.requiredPrograms}) {
    // This runs over all three lists before the other rules, because the refusals further down
    // quote the entry they are about.
    for (const std::string& entry : *entries) {
      if (!json::isUtf8(entry)) return Status::Error("conditions must be UTF-8");
    }
  }
  for (const std::string& type : conditions.mimeTypes) {
    if (!isContentTypeForm(withoutExclusion(type))) {
      return Status::Error("a content type is written as type/subtype (image/png, image/*), not " +
                           type);
    }
  }
  for (const std::string& pattern : conditions.patterns) {
    if (withoutExclusion(pattern).empty()) return Status::Error("a name pattern cannot be empty");
  }
  // A missing bound counts as 0 here and passes; a given 0 is accepted too.
  if (conditions.minItems.value_or(0) < 0 || conditions.maxItems.value_or(0) < 0) {
    return Status::Error("the number of items cannot be negative");
  }
  // The bounds are compared only when both are given. Equal ones are allowed: 2 and 2 ask for
  // exactly two items.
  if (conditions.minItems && conditions.maxItems && *conditions.minItems > *conditions.maxItems) {
    return Status::Error("the least number of items is more than the most");
  }
  for (const std::string& program : conditions.requiredPrograms) {
    // "convert" and "/usr/bin/convert" pass, "bin/convert" does not. Whether the program exists is
    // not asked here, since it may be installed later.
    if (program.empty() || isRelativeShellPath(program)) {
      return Status::Error("a required program is a name in PATH or an absolute path, not \"" +
                           program + "\"");
    }
  }
  return Status::Ok();
}

Status checkSubmenu(const std::string& submenu) {
  // The length comes first, so that the refusal below, which quotes the submenu, never repeats an
  // overlong one.
  if (submenu.size() > kMaxActionNameBytes) {
    return Status::Error(tooLong("the submenu", submenu.size(), kMaxActionNameBytes));
  }
  // submenuTitles drops empty pieces, so it finds good titles in "/Images" and "Images//Convert"
  // alike. The tests on the text itself are what refuse those; the first test catches "".
  if (submenuTitles(submenu).empty() || submenu.starts_with('/') || submenu.ends_with('/') ||
      submenu.find("//") != std::string::npos) {
    return Status::Error("a submenu is titles separated by /, none of them empty, not \"" +
                         submenu + "\"");
  }
  return Status::Ok();
}

}  // namespace

Status checkActionToStore(const ActionModel& action) {
  // The optional fields join the loop through orEmpty. It stands before the other rules because
  // later refusals put some of these texts into their messages.
  for (std::string_view text :
       {std::string_view(action.name), std::string_view(action.shell),
        std::string_view(action.script), orEmpty(action.applicationPath), orEmpty(action.submenu),
        orEmpty(action.description), orEmpty(action.arguments), orEmpty(action.runIn),
        orEmpty(action.iconName), orEmpty(action.shortcut)}) {
    if (!json::isUtf8(text)) {
      return Status::Error(
          "names, paths, shells, scripts, submenus and descriptions must be UTF-8");
    }
  }
  for (const auto& [language, localizedName] : action.localizedNames) {
    if (!json::isUtf8(language) || !json::isUtf8(localizedName)) {
      return Status::Error("translated names must be UTF-8");
    }
    // localizedName returns a matching entry as it stands, without falling back to `name`, so an
    // empty translation would leave the item without a title.
    if (language.empty() || localizedName.empty()) {
      return Status::Error("a translated name needs a language and a name");
    }
    if (localizedName.size() > kMaxActionNameBytes) {
      return Status::Error(tooLong("a translated name", localizedName.size(), kMaxActionNameBytes));
    }
  }
  // No icon name is fine, but a present one must have text: "" is refused rather than taken as
  // none.
  if (action.iconName &&
      (action.iconName->empty() || action.iconName->find('/') != std::string::npos)) {
    return Status::Error("a theme icon is a name without /, not \"" + *action.iconName + "\"");
  }
  if (action.shortcut) {
    // Only the status is used here, but actionWarnings counts on this test when it takes the
    // parsed value without looking at the status.
    if (Status shortcut = parseKeyboardShortcut(*action.shortcut).status(); !shortcut.ok()) {
      return shortcut;
    }
  }
  // Limits count bytes, not characters, and are inclusive: 1024 bytes pass, 1025 do not.
  if (action.name.size() > kMaxActionNameBytes) {
    return Status::Error(tooLong("the name", action.name.size(), kMaxActionNameBytes));
  }
  if (action.script.size() > kMaxActionScriptBytes) {
    return Status::Error(tooLong("the script", action.script.size(), kMaxActionScriptBytes));
  }
  if (action.description && action.description->size() > kMaxActionNameBytes) {
    return Status::Error(
        tooLong("the description", action.description->size(), kMaxActionNameBytes));
  }
  if (action.submenu) {
    if (Status submenu = checkSubmenu(*action.submenu); !submenu.ok()) return submenu;
  }
  if (action.conditions) {
    if (Status conditions = checkConditions(*action.conditions); !conditions.ok()) {
      return conditions;
    }
  }
  if (action.arguments) {
    // An application's own Exec line (%f, %F) decides how it gets the targets.
    if (action.actionType() != ActionType::script) {
      return Status::Error(
          "arguments are for script actions; an application gets the items as "
          "its Exec line says");
    }
    // A missing value would be read as joined, but the field is known to be present here, so
    // nullopt can only mean an unknown word, "" included.
    if (!scriptArgumentsFrom(action.arguments)) {
      return Status::Error("arguments are \"joined\", \"separate\" or \"perItem\", not \"" +
                           *action.arguments + "\"");
    }
  }
  if (action.runIn) {
    if (action.actionType() != ActionType::script) {
      return Status::Error(
          "where to run is for script actions; an application opens its own window");
    }
    if (!scriptRunPlaceFrom(action.runIn)) {
      return Status::Error("a script runs in \"background\", \"terminal\" or \"output\", not \"" +
                           *action.runIn + "\"");
    }
  }
  // An application action may have an empty shell, as the constructor from a path leaves it, so
  // the shell rules apply to scripts alone.
  if (action.actionType() == ActionType::script) {
    // isRelativeShellPath is false for "", so the empty shell needs a test of its own.
    if (action.shell.empty()) return Status::Error("a script action needs a shell");
    if (isRelativeShellPath(action.shell)) {
      return Status::Error("the shell must be an absolute path or a program name, not " +
                           action.shell);
    }
  }
  return Status::Ok();
}

std::vector<std::string> actionWarnings(const ActionModel& action, ProgramChecks& programs) {
  // An empty list therefore does not mean that the action is acceptable; callers learn that from
  // checkActionToStore. Without this return, value() below could be reached with a shortcut that
  // does not parse.
  if (!checkActionToStore(action).ok()) return {};
  std::vector<std::string> warnings;
  if (action.shortcut) {
    const KeyboardShortcut shortcut = parseKeyboardShortcut(*action.shortcut).value();
    if (std::string_view command = fileManagerCommandOn(shortcut); !command.empty()) {
      warnings.push_back("the shortcut " + *action.shortcut + " is the file managers' own \"" +
                         std::string(command) + "\": where one keeps it, the action gets no key");
    }
  }
  if (action.actionType() == ActionType::application) {
    // A missing path is a warning and not a refusal: checkActionToStore lets such an action
    // through.
    if (!action.applicationPath || action.applicationPath->empty()) {
      warnings.push_back("no application is chosen");
    } else if (Status startable = programs.checkApplication(*action.applicationPath);
               !startable.ok()) {
      warnings.push_back(startable.message());
    }
    // The checks below are about the shell and the script, which an application action does not
    // run.
    return warnings;
  }
  // The script is checked only once its shell has passed, as that shell does the checking. A
  // script action thus gets at most one warning from here, besides one for its shortcut.
  if (Status shell = programs.checkShell(action.shell); !shell.ok()) {
    warnings.push_back(shell.message());
  } else if (auto error = programs.checkScriptSyntax(action.shell, action.script)) {
    warnings.push_back("the script has a syntax error: " + *error);
  }
  return warnings;
}

}  // namespace quoxel
