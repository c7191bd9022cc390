#ifndef QUOXEL_IMPORTERS_COMMAND_MAPPING_H_
#define QUOXEL_IMPORTERS_COMMAND_MAPPING_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "importers/found_action.h"

namespace quoxel {

// What an item value a command code stands for is.
enum class ItemValue {
  path,    // the item's path
  uri,     // its file: URI
  folder,  // the path of the folder it is in
  name,    // its name (the last component of its path)
};

// What one "%x" code of a format's command line means.
struct CodeMeaning {
  enum class Kind {
    first,        // the value of the first item
    each,         // the values of all items, one word each
    text,         // fixed text (also "" for a code that expands to nothing)
    count,        // the number of items
    unsupported,  // no counterpart: `text` names it for people
  };
  Kind kind = Kind::unsupported;
  ItemValue value = ItemValue::path;
  std::string text;
};
using CodeTable = std::map<char, CodeMeaning>;

// How a command line is written in a format.
enum class CommandSyntax {
  // Words split as a POSIX shell splits them (quotes and backslashes), run without a shell:
  // pipes, ";", "$" and the like are plain characters (Nemo).
  words,
  // The same, but a shell character outside quotes means the line needs a shell, which the
  // format does not define (Desktop Entry Exec lines: KDE, FileManager-Actions).
  desktopEntry,
  // Shell text run by /bin/sh -c, each code replaced by its value already quoted (Thunar).
  shell,
};

// A command line of another file manager and how that file manager runs it.
struct ForeignCommand {
  std::string line;
  CommandSyntax syntax = CommandSyntax::words;
  const CodeTable* codes = nullptr;
  // When the line runs once per item rather than once for all.
  enum class PerItem {
    never,            // singular codes are the first item's (Nemo, Thunar)
    withoutListCode,  // when it has singular codes and no list code (KDE)
    byFirstCode,      // when its first item code is a singular one (FileManager-Actions)
  };
  PerItem perItem = PerItem::never;
  // Put before the first word after splitting (Nemo's "<script>" in the action's folder).
  std::string firstWordPrefix;
  // The folder the command starts in: its own (Path=, "" for none) or, with
  // startsInFirstItemFolder, the folder of the first item.
  std::string workingFolder;
  bool startsInFirstItemFolder = false;
  // "terminal" or "output" for where the command runs; "": in the background.
  std::string runIn;
};

// The action a command becomes: an application action when the line is exactly one program and
// one path or URI code (for all items, or for one where only one is allowed) and it runs
// in the background, and the program is found; else a script action for /bin/sh that runs the
// same argument vector (or shell text), the item values reaching it as positional parameters,
// never as script text. `maxOneItem` says that the format shows the action only for one item.
// An error says what cannot be reproduced (a code without a counterpart, a list code inside a
// word or quotes, unbalanced quotes, shell syntax where the format defines none).
Result<ActionModel> actionForCommand(const ForeignCommand& command, bool maxOneItem,
                                     const FindApplication& findApplication);

// `text` quoted for a POSIX shell: as it stands when it holds only characters no shell treats
// specially, else in single quotes.
std::string shellQuoted(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_COMMAND_MAPPING_H_
