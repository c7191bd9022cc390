#include "importers/command_mapping.h"

#include <algorithm>

namespace quoxel {
namespace {

using Kind = CodeMeaning::Kind;

// The first item's values other than its path, computed before anything else runs.
constexpr const char* kFirstVariable[] = {"1", "quoxel_first_uri", "quoxel_first_folder",
                                          "quoxel_first_name"};

// Sets the shell variable `to` to `value` of the path in the variable `from`.
std::string assignment(ItemValue value, const std::string& from, const std::string& to) {
  switch (value) {
    case ItemValue::path:
      return to + "=$" + from + "\n";
    case ItemValue::uri:
      return "quoxel_to_uri \"$" + from + "\"; " + to + "=$quoxel_uri\n";
    case ItemValue::folder:
      return to + "=${" + from + "%/*}; [ -n \"$" + to + "\" ] || " + to + "=/\n";
    case ItemValue::name:
      return to + "=${" + from + "##*/}\n";
  }
  return "";
}

// A path as a file: URI, escaped as GLib escapes one (g_filename_to_uri); byte by byte, which
// dash does whatever the locale.
constexpr char kUriFunction[] =
    "quoxel_to_uri() {\n"
    "  quoxel_rest=$1 quoxel_uri=file://\n"
    "  while [ -n \"$quoxel_rest\" ]; do\n"
    "    quoxel_tail=${quoxel_rest#?}\n"
    "    quoxel_char=${quoxel_rest%\"$quoxel_tail\"}\n"
    "    quoxel_rest=$quoxel_tail\n"
    "    case $quoxel_char in\n"
    "      "
    "[ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/!\\$\\&\\'\\(\\)*+,.:=@_~-])\n"
    "        quoxel_uri=$quoxel_uri$quoxel_char ;;\n"
    "      *) quoxel_uri=$quoxel_uri$(printf '%%%02X' \"'$quoxel_char\") ;;\n"
    "    esac\n"
    "  done\n"
    "}\n";

// Collects what a script needs computed before the command: values of the first item, the
// list of items turned into another value, the working folder.
class ScriptBuilder {
 public:
  // The shell expression of the first item's `value`, for use inside double quotes.
  std::string first(ItemValue value) {
    needsFirst_[static_cast<int>(value)] = true;
    return std::string("${") + kFirstVariable[static_cast<int>(value)] + "}";
  }
  // "$@" made to hold `value` of every item; false when another list value is already used.
  bool each(ItemValue value) {
    if (listValue_ && *listValue_ != value) return false;
    listValue_ = value;
    return true;
  }

  std::string script(const ForeignCommand& command, const std::string& body) {
    const bool cdFirst = command.startsInFirstItemFolder && command.workingFolder.empty();
    if (cdFirst) needsFirst_[static_cast<int>(ItemValue::folder)] = true;
    std::string text;
    const bool needsUri =
        needsFirst_[static_cast<int>(ItemValue::uri)] || listValue_ == ItemValue::uri;
    if (needsUri) text += kUriFunction;
    for (int i = 1; i < 4; ++i) {
      if (needsFirst_[i]) text += assignment(static_cast<ItemValue>(i), "1", kFirstVariable[i]);
    }
    if (!command.workingFolder.empty()) {
      text += "cd -- " + shellQuoted(command.workingFolder) + " || exit\n";
    } else if (cdFirst) {
      text += "cd -- \"$quoxel_first_folder\" || exit\n";
    }
    if (listValue_ && *listValue_ != ItemValue::path) {
      text += "for quoxel_item do\n  shift\n  " +
              assignment(*listValue_, "quoxel_item", "quoxel_value") +
              "  set -- \"$@\" \"$quoxel_value\"\ndone\n";
    }
    return text + body;
  }

 private:
  bool needsFirst_[4] = {};
  std::optional<ItemValue> listValue_;
};

struct Part {
  std::string text;
  const CodeMeaning* code = nullptr;
  bool quoted = false;
};
using Word = std::vector<Part>;

std::string codeName(char letter) { return std::string("%") + letter; }

// The meaning of the code after "%" at `line[at]`, or an error naming it.
Result<const CodeMeaning*> codeAt(const ForeignCommand& command, std::string_view line,
                                  std::size_t at) {
  if (at >= line.size()) return Status::Error("the command ends in a lone %");
  auto found = command.codes->find(line[at]);
  if (found == command.codes->end()) {
    return Status::Error("the code " + codeName(line[at]) + " has no counterpart");
  }
  if (found->second.kind == Kind::unsupported) {
    return Status::Error("the code " + codeName(line[at]) + " (" + found->second.text +
                         ") has no counterpart");
  }
  return &found->second;
}

// The words of a line written as shell words, codes kept as parts of their own.
Result<std::vector<Word>> splitWords(const ForeignCommand& command, bool metaIsLiteral) {
  std::vector<Word> words;
  Word word;
  bool inWord = false;
  char quote = 0;
  std::string text;
  auto pushText = [&] {
    if (!text.empty()) word.push_back({std::move(text), nullptr, false});
    text.clear();
  };
  const std::string_view line = command.line;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '%') {
      Result<const CodeMeaning*> code = codeAt(command, line, i + 1);
      if (!code.ok()) return code.status();
      ++i;
      inWord = true;
      if (code.value()->kind == Kind::text) {
        text += code.value()->text;
        continue;
      }
      pushText();
      word.push_back({"", code.value(), quote != 0});
      continue;
    }
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        text += c;
      continue;
    }
    if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < line.size() &&
                 std::string_view("$`\"\\\n").find(line[i + 1]) != std::string_view::npos) {
        text += line[++i];
      } else {
        text += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      pushText();
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      if (i + 1 == line.size()) return Status::Error("the command ends in a lone backslash");
      text += line[++i];
    } else if (!metaIsLiteral && std::string_view("|&;<>()$`").find(c) != std::string_view::npos) {
      return Status::Error(std::string("the command holds shell syntax (") + c +
                           ") that the format does not define");
    } else {
      text += c;
    }
  }
  if (quote) return Status::Error("the command has unbalanced quotes");
  pushText();
  if (inWord) words.push_back(std::move(word));
  if (words.empty()) return Status::Error("the command is empty");
  return words;
}

// Whether the first item code of the line is singular (no list code before it).
bool firstCodeIsSingular(const std::vector<Word>& words) {
  for (const Word& word : words) {
    for (const Part& part : word) {
      if (part.code && part.code->kind == Kind::first) return true;
      if (part.code && part.code->kind == Kind::each) return false;
    }
  }
  return false;
}

bool hasKind(const std::vector<Word>& words, Kind kind) {
  for (const Word& word : words) {
    for (const Part& part : word) {
      if (part.code && part.code->kind == kind) return true;
    }
  }
  return false;
}

// The argument vector as script words: fixed text quoted, values from positional parameters.
// With `oneItem` (the action shows for one item only) a list code is that item's value.
Result<std::string> scriptWords(const std::vector<Word>& words, const std::string& firstPrefix,
                                bool perItem, bool oneItem, ScriptBuilder& builder) {
  std::string line = "exec";
  for (std::size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    std::string rendered;
    if (w == 0 && !firstPrefix.empty()) rendered += shellQuoted(firstPrefix);
    for (const Part& part : word) {
      if (!part.code) {
        rendered += shellQuoted(part.text);
        continue;
      }
      const CodeMeaning& code = *part.code;
      if (code.kind == Kind::each && !oneItem) {
        if (perItem) {
          return Status::Error("a list code in a command run once per item cannot be reproduced");
        }
        if (word.size() > 1 || part.quoted || (!firstPrefix.empty() && w == 0)) {
          return Status::Error("a list code inside a word or quotes cannot be reproduced");
        }
        if (!builder.each(code.value)) {
          return Status::Error("two different list codes in one command cannot be reproduced");
        }
        rendered += "\"$@\"";
      } else if (code.kind == Kind::count) {
        rendered += "\"$#\"";
      } else {
        rendered += "\"" + builder.first(code.value) + "\"";
      }
    }
    line += " " + (rendered.empty() ? std::string("''") : rendered);
  }
  return line + "\n";
}

// Whether the text after a "$" names a positional parameter or their count: $1, $@, $*, $#,
// ${1}, ${@}, ${#} (not ${#name}, a length).
bool readsPositional(std::string_view after) {
  constexpr std::string_view kNames = "0123456789@*#";
  if (after.empty()) return false;
  if (after[0] != '{') return kNames.find(after[0]) != std::string_view::npos;
  if (after.size() < 2 || kNames.find(after[1]) == std::string_view::npos) return false;
  return after[1] != '#' || (after.size() > 2 && after[2] == '}');
}

// Thunar's shell text with each code replaced by a parameter expansion that gives the intact
// value in the quoting context where the code stands.
Result<std::string> shellBody(const ForeignCommand& command, bool oneItem, ScriptBuilder& builder) {
  // The innermost quoting: ' ', '\'', '"'; "$(" and "`" start an unquoted context again.
  std::vector<char> contexts = {' '};
  std::string body;
  const std::string_view line = command.line;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char context = contexts.back();
    if (c == '%') {
      Result<const CodeMeaning*> code = codeAt(command, line, i + 1);
      if (!code.ok()) return code.status();
      ++i;
      const CodeMeaning& meaning = *code.value();
      if (meaning.kind == Kind::text) {
        body += meaning.text;
        continue;
      }
      std::string expansion;
      if (meaning.kind == Kind::each && !oneItem) {
        if (context != ' ' && context != '(' && context != '`') {
          return Status::Error("a list code inside quotes cannot be reproduced");
        }
        if (!builder.each(meaning.value)) {
          return Status::Error("two different list codes in one command cannot be reproduced");
        }
        body += "\"$@\"";
        continue;
      }
      expansion = meaning.kind == Kind::count ? std::string("$#") : builder.first(meaning.value);
      if (context == '"') {
        body += expansion;
      } else if (context == '\'') {
        body += "'\"" + expansion + "\"'";
      } else {
        body += "\"" + expansion + "\"";
      }
      continue;
    }
    // The script's own positional parameters carry the items: a line that reads those of
    // Thunar's shell (none) would read the items instead.
    if (c == '$' && context != '\'' && readsPositional(line.substr(i + 1))) {
      return Status::Error("the command reads the shell's positional parameters ($1, $@...)");
    }
    body += c;
    if (context == '\'') {
      if (c == '\'') contexts.pop_back();
      continue;
    }
    if (c == '\\' && i + 1 < line.size()) {
      body += line[++i];
    } else if (c == '"') {
      if (context == '"')
        contexts.pop_back();
      else
        contexts.push_back('"');
    } else if (c == '\'' && context != '"') {
      contexts.push_back('\'');
    } else if (c == '`') {
      if (context == '`')
        contexts.pop_back();
      else
        contexts.push_back('`');
    } else if (c == '$' && i + 1 < line.size() && line[i + 1] == '(') {
      body += line[++i];
      contexts.push_back('(');
    } else if (c == ')' && context == '(') {
      contexts.pop_back();
    }
  }
  if (contexts.size() != 1) return Status::Error("the command has unbalanced quotes");
  return body + "\n";
}

}  // namespace

std::string shellQuoted(std::string_view text) {
  if (!text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789_@%+=:,./-") == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Result<ActionModel> actionForCommand(const ForeignCommand& command, bool maxOneItem,
                                     const FindApplication& findApplication) {
  const bool shell = command.syntax == CommandSyntax::shell;
  Result<std::vector<Word>> words = splitWords(command, command.syntax == CommandSyntax::words);
  if (!words.ok() && !shell) return words.status();
  if (words.ok() && command.runIn.empty() && command.workingFolder.empty() &&
      command.firstWordPrefix.empty()) {
    // One program and one path or URI code: the application opens the items itself.
    const std::vector<Word>& argv = words.value();
    if (argv.size() == 2 && argv[0].size() == 1 && !argv[0][0].code && argv[1].size() == 1 &&
        argv[1][0].code && !argv[1][0].quoted &&
        (argv[1][0].code->value == ItemValue::path || argv[1][0].code->value == ItemValue::uri) &&
        (argv[1][0].code->kind == Kind::each ||
         (argv[1][0].code->kind == Kind::first && maxOneItem))) {
      if (std::optional<std::string> application = findApplication(argv[0][0].text)) {
        return ActionModel(*application);
      }
    }
  }
  ScriptBuilder builder;
  bool perItem = false;
  Result<std::string> body = std::string();
  if (shell) {
    body = shellBody(command, maxOneItem, builder);
  } else {
    using PerItem = ForeignCommand::PerItem;
    perItem = (command.perItem == PerItem::withoutListCode && hasKind(words.value(), Kind::first) &&
               !hasKind(words.value(), Kind::each)) ||
              (command.perItem == PerItem::byFirstCode && firstCodeIsSingular(words.value()));
    body = scriptWords(words.value(), command.firstWordPrefix, perItem, maxOneItem, builder);
  }
  if (!body.ok()) return body.status();
  ActionModel action(
      {.name = "", .script = builder.script(command, body.value()), .shell = "/bin/sh"});
  action.arguments = perItem ? "perItem" : "separate";
  if (!command.runIn.empty()) action.runIn = command.runIn;
  return action;
}

}  // namespace quoxel
