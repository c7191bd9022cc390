// KDE service menus: a .desktop file of Type=Service whose [Desktop Action KEY] groups are the
// actions; the [Desktop Entry] group says when all of them show.
#include <algorithm>

#include "importers/key_file.h"
#include "importers/reader_support.h"

namespace quoxel {
namespace {

constexpr char kEntry[] = "Desktop Entry";

// KIO runs the line once per item when it has a singular code and no list code.
CodeTable kdeCodes(const std::string& name, const std::string& path) {
  using Kind = CodeMeaning::Kind;
  // %c stands for the action's own name, so the table is built anew for each action, while %k
  // gives the path of the .desktop file. Codes marked unsupported carry a phrase that says why.
  return {
      {'f', {Kind::first, ItemValue::path, ""}},
      {'F', {Kind::each, ItemValue::path, ""}},
      {'u', {Kind::first, ItemValue::uri, ""}},
      {'U', {Kind::each, ItemValue::uri, ""}},
      {'c', {Kind::text, {}, name}},
      {'k', {Kind::text, {}, path}},
      {'%', {Kind::text, {}, "%"}},
      {'i', {Kind::unsupported, {}, "the icon option"}},
      {'d', {Kind::unsupported, {}, "deprecated"}},
      {'D', {Kind::unsupported, {}, "deprecated"}},
      {'n', {Kind::unsupported, {}, "deprecated"}},
      {'N', {Kind::unsupported, {}, "deprecated"}},
      {'v', {Kind::unsupported, {}, "deprecated"}},
      {'m', {Kind::unsupported, {}, "deprecated"}},
  };
}

// Accepts plain digits only: "007" gives 7, while "", "-1", "+3" and " 3" give nullopt, as does a
// missing value. The limit of nine characters keeps std::stoll within range, so it cannot throw
// here.
std::optional<std::int64_t> count(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 9 ||
      text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(*text);
}

// What the [Desktop Entry] group says of every action of the file.
void readEntry(const KeyFile& file, ActionDraft& shared) {
  // MimeType wins: ServiceTypes is looked at only when MimeType is missing or has no items.
  std::vector<std::string> types = file.list(kEntry, "MimeType");
  if (types.empty()) {
    for (const std::string& type : file.list(kEntry, "ServiceTypes")) {
      // ServiceTypes can hold names that are no MIME types. "KonqPopupMenu/Plugin;image/png"
      // leaves just image/png, since the first item has the excluded prefix; a name without "/" is
      // dropped too.
      if (type.find('/') != std::string::npos && !type.starts_with("KonqPopupMenu/")) {
        types.push_back(type);
      }
    }
  }
  for (const std::string& type : types) {
    // No type condition at all means every type, so this item cancels those before it and ends the
    // loop before later ones add any: "image/png;all/all;text/plain" leaves the list empty.
    if (type == "all/all") {
      shared.conditions.mimeTypes.clear();
      break;
    }
    // These names stand for any file but no folder, which is written as an exclusion of folders.
    if (type == "all/allfiles" || type == "allfiles" || type == "application/octet-stream") {
      shared.conditions.mimeTypes.push_back("!inode/directory");
    } else {
      shared.conditions.mimeTypes.push_back(type);
    }
  }
  if (std::find(types.begin(), types.end(), "all/all") != types.end()) {
    shared.conditions.mimeTypes.clear();
  }
  // Exclusions are added after the list may have been cleared for "all/all", so they still hold
  // then: "all/all" with inode/directory excluded leaves just "!inode/directory".
  for (const std::string& type : file.list(kEntry, "ExcludeServiceTypes")) {
    shared.conditions.mimeTypes.push_back("!" + type);
  }
  shared.conditions.minItems = count(file.string(kEntry, "X-KDE-MinNumberOfUrls"));
  shared.conditions.maxItems = count(file.string(kEntry, "X-KDE-MaxNumberOfUrls"));
  std::vector<std::string> required;
  if (std::optional<std::string> counts = file.string(kEntry, "X-KDE-RequiredNumberOfUrls")) {
    std::string item;
    // The added "," ends the last item, so it needs no handling after the loop: "1, 2" gives "1"
    // and "2". Spaces are skipped and empty items are not kept.
    for (char c : *counts + ",") {
      if (c == ',' || c == ';') {
        if (!item.empty()) required.push_back(item);
        item.clear();
      } else if (c != ' ') {
        item += c;
      }
    }
  }
  // A single count is both the least and the most, so "2" sets both to 2. This has to come after
  // the minimum and maximum are read, because it replaces them; a list of several counts leaves
  // them as they were.
  if (required.size() == 1 && count(required[0])) {
    shared.conditions.minItems = shared.conditions.maxItems = count(required[0]);
  } else if (!required.empty()) {
    shared.dropped.push_back("X-KDE-RequiredNumberOfUrls with more than one count");
  }
  std::vector<std::string> protocols = file.list(kEntry, "X-KDE-Protocols");
  if (std::optional<std::string> protocol = file.string(kEntry, "X-KDE-Protocol")) {
    protocols.push_back(*protocol);
  }
  for (const std::string& protocol : protocols) {
    // Another protocol does not refuse the action, it is just reported as dropped.
    if (protocol != "file") shared.dropped.push_back("X-KDE-Protocols " + protocol);
  }
  if (std::optional<std::string> submenu = file.localeString(kEntry, "X-KDE-Submenu")) {
    // Titles hold no "/" here: KDE has one level of submenus.
    std::string title = *submenu;
    // A "/" in a submenu title would be read as nesting, so "Audio/Video" becomes "Audio-Video".
    std::replace(title.begin(), title.end(), '/', '-');
    if (!title.empty()) shared.submenu = title;
    if (!file.localized(kEntry, "X-KDE-Submenu").empty()) {
      shared.dropped.push_back("translated submenu titles");
    }
  }
  for (const char* key : {"X-KDE-Priority", "X-KDE-AuthorizeAction"}) {
    // The presence of the key is enough for the report, whatever its value.
    if (file.raw(kEntry, key)) shared.dropped.push_back(key);
  }
  // An action's own TryExec is added to this one later, so both programs are then required.
  if (std::optional<std::string> program = file.string(kEntry, "TryExec")) {
    shared.conditions.requiredPrograms.push_back(*program);
  }
}

}  // namespace

// Reads the file-wide conditions once into `shared` and starts each action from a copy, so what
// one action adds never reaches the next. An action that cannot be used becomes a refused entry in
// its place and the rest go on. The whole file gives a single refused entry when it does not
// parse, has no [Desktop Entry] or lists no actions.
std::vector<FoundAction> readKdeServiceMenu(const std::string& path, std::string_view text,
                                            const ImportContext& context) {
  // Without a "/" rfind gives npos, and npos + 1 is 0, so the whole path is the name.
  const std::string fileName = path.substr(path.rfind('/') + 1);
  ImportedFrom fileSource = importSource("kde", path, "");
  Result<KeyFile> parsed = KeyFile::parse(text);
  if (!parsed.ok()) return {refusedAction(fileSource, fileName, parsed.status().message())};
  const KeyFile& file = parsed.value();
  if (!file.hasGroup(kEntry)) return {refusedAction(fileSource, fileName, "no [Desktop Entry]")};
  ActionDraft shared;
  readEntry(file, shared);
  std::vector<FoundAction> found;
  bool separator = false;
  for (const std::string& key : file.list(kEntry, "Actions")) {
    if (key == "_SEPARATOR_") {
      // A separator is held back until the next key. One at the top is ignored because nothing
      // precedes it, several in a row count as one, and one at the end is lost because no action
      // follows.
      separator = !found.empty();
      continue;
    }
    const std::string group = "Desktop Action " + key;
    ActionDraft draft = shared;
    draft.source = importSource("kde", path, key);
    draft.separatorBefore = separator;
    separator = false;
    if (!file.hasGroup(group)) {
      found.push_back(refusedAction(draft.source, key, "no [" + group + "] group"));
      continue;
    }
    draft.name = file.localeString(group, "Name").value_or("");
    std::optional<std::string> exec = file.string(group, "Exec");
    if (draft.name.empty() || !exec) {
      found.push_back(refusedAction(draft.source, key, "it needs a Name and an Exec line"));
      continue;
    }
    draft.localizedNames = file.localized(group, "Name");
    draft.description = file.localeString(group, "Comment");
    draft.icon = file.localeString(group, "Icon");
    if (std::optional<std::string> program = file.string(group, "TryExec")) {
      draft.conditions.requiredPrograms.push_back(*program);
    }
    // Hidden keys are matched by key alone, whichever file defines them. A missing or unreadable
    // Hidden value is nullopt, which differs from true, so the action stays enabled; a hidden
    // action is still imported, but switched off.
    draft.isEnabled = std::find(context.kdeHidden.begin(), context.kdeHidden.end(), key) ==
                          context.kdeHidden.end() &&
                      file.boolean(kEntry, "Hidden") != true;
    const CodeTable codes = kdeCodes(draft.name, path);
    draft.command.line = *exec;
    draft.command.syntax = CommandSyntax::desktopEntry;
    // The draft holds just a pointer to `codes`, which lives until the end of this iteration, so
    // finishAction must run before then.
    draft.command.codes = &codes;
    draft.command.perItem = ForeignCommand::PerItem::withoutListCode;
    draft.command.workingFolder = file.string(kEntry, "Path").value_or("");
    draft.command.startsInFirstItemFolder = true;
    if (file.boolean(kEntry, "Terminal").value_or(false) ||
        file.boolean(group, "Terminal").value_or(false)) {
      draft.command.runIn = "terminal";
    }
    found.push_back(finishAction(std::move(draft), context.findApplication));
  }
  // Reached when Actions is missing, empty or holds nothing but separators; refused actions count
  // as found.
  if (found.empty()) return {refusedAction(fileSource, fileName, "it lists no actions")};
  return found;
}

}  // namespace quoxel
