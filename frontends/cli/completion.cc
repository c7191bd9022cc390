/*
 * Answers a shell's completion request by replaying the words already entered against the CLI11
 * command tree, without running the command they name. The replay finds the command reached, the
 * operands it already has and any option still waiting for its value. From that come the
 * candidates: subcommands, options, or values chosen by the CLI11 type name of the option or
 * operand, some of them read from the shared settings. Filtering by the word being typed happens
 * only at the end, when the candidates are printed.
 */
#include "frontends/cli/completion.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <set>
#include <string_view>

#include "model/shared_setting.h"

namespace quoxel::cli {
namespace {

// A word starting with "@" is an instruction to the shell's completion script, not text to insert.
// An empty description is printed without the tab.
struct Candidate {
  std::string word;
  std::string description;
};

// The option of `command` or of a command above it (options fall through) named by `word`
// ("--name" or "--name=value"), or nullptr.
const CLI::Option* findOption(const CLI::App* command, std::string_view word) {
  // "--kind=items" is looked up as "kind"; without "=", find gives npos and the whole word is
  // kept. The word must start with "--", since substr(2) throws on anything shorter than two
  // characters.
  const std::string name(word.substr(0, word.find('=')));
  for (; command; command = command->get_parent()) {
    for (const CLI::Option* option : command->get_options()) {
      if (!option->get_positional() && option->check_lname(name.substr(2))) return option;
    }
  }
  return nullptr;
}

// The command or verb of `command` named `word`, or nullptr.
const CLI::App* subcommandNamed(const CLI::App* command, const std::string& word) {
  // The empty filter makes CLI11 return the declared subcommands, not the parsed ones, and
  // includes those hidden by an empty group.
  for (const CLI::App* sub : command->get_subcommands({})) {
    if (sub->get_name() == word) return sub;
  }
  return nullptr;
}

// The values of an option or operand of `kind`, or the shell's own path completion.
std::vector<Candidate> valuesOfKind(CliContext& context, const std::string& kind) {
  if (kind == "DIR") return {{"@dirs", ""}};
  if (kind == "FILE" || kind == "PATH") return {{"@files", ""}};
  if (kind == "PROGRAM") return {{"@commands", ""}};
  std::vector<Candidate> values;
  if (kind == "ACTION") {
    // By name, with the UUID beside it; an action whose name others share by its UUID.
    const std::vector<ActionModel> actions =
        SharedSettings::of(context.platform()).actions().value();
    // Names are counted first because one pass could not tell that a later action shares the name.
    // Two actions named "Open" are both offered by UUID, described as "Open"; an unnamed action is
    // too.
    std::map<std::string, int> uses;
    for (const ActionModel& action : actions) ++uses[action.name];
    for (const ActionModel& action : actions) {
      if (uses[action.name] == 1 && !action.name.empty()) {
        values.push_back({action.name, action.uuid()});
      } else {
        values.push_back({action.uuid(), action.name});
      }
    }
  } else if (kind == "SUBMENU" || kind == "ICON" || kind == "LANG=TEXT") {
    // What the stored actions use already: submenus, theme icons, languages ("de=").
    std::set<std::string> used;
    // The set offers a value used by several actions once, in sorted order.
    for (const ActionModel& action : SharedSettings::of(context.platform()).actions().value()) {
      if (kind == "SUBMENU" && action.submenu) used.insert(*action.submenu);
      if (kind == "ICON" && action.iconName) used.insert(*action.iconName);
      if (kind == "LANG=TEXT") {
        for (const auto& [language, name] : action.localizedNames) used.insert(language + "=");
      }
    }
    for (const std::string& value : used) values.push_back({value, ""});
  } else if (kind == "FOLDER") {
    for (const FolderModel& folder : SharedSettings::of(context.platform()).folders().value()) {
      values.push_back({folder.folder.path(), folder.isEnabled ? "enabled" : "disabled"});
    }
  } else if (kind.find('|') != std::string::npos) {
    for (const std::string& word : CLI::detail::split(kind, '|')) values.push_back({word, ""});
  }
  return values;
}

std::vector<Candidate> candidatesFor(CliContext& context, const CLI::App& program,
                                     const std::vector<std::string>& words) {
  const std::string typed = words.empty() ? "" : words.back();
  const CLI::App* command = &program;
  const CLI::Option* awaitingValue = nullptr;
  std::size_t operandsGiven = 0;
  // The last word is left out because it is still being typed. Writing i + 1 < size() rather than
  // i < size() - 1 keeps an empty list from wrapping around.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& word = words[i];
    if (awaitingValue) {
      // The word after such an option is its value whatever it looks like, so it neither selects a
      // subcommand nor counts as an operand.
      awaitingValue = nullptr;
    } else if (word.starts_with("--")) {
      const CLI::Option* option = findOption(command, word);
      // Flags have type size 0 and take no following word; "--name=value" already carries its
      // value.
      if (option && option->get_type_size() != 0 && word.find('=') == std::string::npos) {
        awaitingValue = option;
      }
    } else if (const CLI::App* sub = subcommandNamed(command, word)) {
      command = sub;
      // Operands are counted per command, so the count restarts at each level.
      operandsGiven = 0;
    } else {
      ++operandsGiven;
    }
  }
  // This comes before the "-" test, so a value that starts with "-" is not completed as an option.
  if (awaitingValue) return valuesOfKind(context, awaitingValue->get_type_name());

  std::vector<Candidate> candidates;
  if (typed.starts_with("-")) {
    // The command's own options, then the program's global ones.
    for (const CLI::App* level : {command, &program}) {
      for (const CLI::Option* option : level->get_options()) {
        if (option->get_positional() || option->get_lnames().empty()) continue;
        if (level != command &&
            (option == level->get_help_ptr() || option == level->get_version_ptr())) {
          continue;
        }
        candidates.push_back({"--" + option->get_lnames().front(), option->get_description()});
      }
      // At the top level both entries are the program, and a second pass would list its options
      // twice.
      if (command == &program) break;
    }
    return candidates;
  }
  for (const CLI::App* sub : command->get_subcommands({})) {
    if (!sub->get_group().empty()) candidates.push_back({sub->get_name(), sub->get_description()});
  }
  std::vector<const CLI::Option*> operands =
      command->get_options([](const CLI::Option* option) { return option->get_positional(); });
  for (const CLI::Option* operand : operands) {
    const bool many = operand->get_expected_max() > 1;
    // Each operand already given uses up one single-valued operand: with one given, the first is
    // skipped and the second completed. A repeatable operand takes all the remaining words, so the
    // search stops there.
    if (operandsGiven > 0 && !many) {
      --operandsGiven;
      continue;
    }
    std::vector<Candidate> values = valuesOfKind(context, operand->get_type_name());
    candidates.insert(candidates.end(), values.begin(), values.end());
    break;
  }
  return candidates;
}

}  // namespace

int completeCommand(CliContext& context, const CLI::App& program,
                    const std::vector<std::string>& words) {
  const std::string typed = words.empty() ? "" : words.back();
  for (const Candidate& candidate : candidatesFor(context, program, words)) {
    // Tested before the prefix, because "@files" would never match a partly typed path.
    if (candidate.word.starts_with("@")) {
      std::cout << candidate.word << "\n";
      break;
    }
    if (!candidate.word.starts_with(typed)) continue;
    std::cout << candidate.word;
    if (!candidate.description.empty()) std::cout << "\t" << candidate.description;
    std::cout << "\n";
  }
  return kExitSuccess;
}

}  // namespace quoxel::cli
