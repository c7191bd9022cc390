// Nemo's .nemo_action files: one action each, group [Nemo Action].
#include <algorithm>
#include <cctype>

#include "importers/key_file.h"
#include "importers/reader_support.h"

namespace quoxel {
namespace {

// Turns the text of one Nemo action file into a single found action: a record, or a refusal that
// says why. The reader first refuses files that do not parse or lack needed keys, then fills one
// draft that its helpers extend in place. Keys that have no counterpart become notes in the
// draft's dropped list, so that the import still succeeds and the loss can be shown. The command
// line is not translated here: it leaves with a table of codes for finishAction, which makes the
// record or gives its own reason for refusing.
constexpr char kGroup[] = "Nemo Action";

// Nemo's codes: it runs the line once, singular codes give the first item's value.
const CodeTable& nemoCodes(bool backgroundOnly) {
  using Kind = CodeMeaning::Kind;
  // The draft's command keeps only a pointer to the chosen table, so both tables are static and
  // outlive the call.
  static const CodeTable kSelection = {
      {'F', {Kind::each, ItemValue::path, ""}},
      {'U', {Kind::each, ItemValue::uri, ""}},
      {'f', {Kind::first, ItemValue::name, ""}},
      {'N', {Kind::first, ItemValue::name, ""}},
      {'P', {Kind::first, ItemValue::folder, ""}},
      {'%', {Kind::text, ItemValue::path, "%"}},
      {'e', {Kind::unsupported, ItemValue::path, "the name without its extension"}},
      {'p', {Kind::unsupported, ItemValue::path, "the current folder's display name"}},
      {'D', {Kind::unsupported, ItemValue::path, "the device path"}},
      {'X', {Kind::unsupported, ItemValue::path, "the window's XID"}},
      {'R', {Kind::unsupported, ItemValue::path, "the current folder's URI"}},
  };
  // A background click has no selection: the one target is the current folder itself.
  static const CodeTable kBackground = [] {
    // Only %P differs on a background. With /home/u/Work as the one target, the selection table
    // would give its parent /home/u; this one gives /home/u/Work.
    CodeTable codes = kSelection;
    codes['P'] = {Kind::first, ItemValue::path, ""};
    return codes;
  }();
  return backgroundOnly ? kBackground : kSelection;
}

// A GTK mnemonic label without its underscores ("_Open" -> "Open", "a__b" -> "a_b").
std::string withoutMnemonic(const std::string& label) {
  std::string plain;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Skips the underscore and copies the next character unexamined, which is how "__" leaves one
    // underscore. An underscore at the very end has nothing to mark and stays.
    if (label[i] == '_' && i + 1 < label.size()) ++i;
    plain += label[i];
  }
  return plain;
}

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // the bytes of UTF-8 text are where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A file directly under the root, such as "/a", has its slash at 0; substr would give an empty
  // string, so "/" is returned instead.
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// A limit that stays unset means no limit: "m" sets only a minimum, and "any" matches no branch
// and sets neither.
void readSelection(const std::string& selection, ActionDraft& draft) {
  ActionConditions& conditions = draft.conditions;
  const std::string value = lower(selection);
  if (value == "s") {
    conditions.minItems = 1;
    conditions.maxItems = 1;
  } else if (value == "m") {
    conditions.minItems = 2;
  } else if (value == "notnone") {
    conditions.minItems = 1;
  } else if (value == "none") {
    // The background of a folder: its one target is that folder.
    conditions.maxItems = 1;
    conditions.mimeTypes.push_back("inode/directory");
    draft.dropped.push_back("Selection=none also shows on a selected folder");
  } else if (value != "any") {
    // At most five digits are accepted, so std::stoll below cannot overflow. "3" makes both limits
    // 3.
    const bool number =
        !value.empty() && value.size() < 6 && std::all_of(value.begin(), value.end(), ::isdigit);
    if (number) {
      conditions.minItems = conditions.maxItems = std::stoll(value);
    } else {
      conditions.minItems = conditions.maxItems = 1;  // Nemo reads other text as "s"
    }
  }
}

void readExtensions(const std::vector<std::string>& extensions, ActionDraft& draft) {
  std::vector<std::string> patterns;
  bool folders = false;
  bool files = false;
  for (const std::string& extension : extensions) {
    // The lower-case copy serves only to recognise the keywords; the pattern is built from the
    // text as written, so "JPG" becomes "*JPG".
    const std::string value = lower(extension);
    // Leaves before anything reaches the draft: "pdf;any;" adds no condition, because the patterns
    // found so far are only local.
    if (value == "any") return;
    if (value == "dir") {
      folders = true;
    } else if (value == "nodirs") {
      files = true;
    } else if (value == "none") {
      patterns.push_back("!*.*");
    } else {
      // Nemo tests the end of the name, without regard to case.
      patterns.push_back("*" + extension);
    }
  }
  // "dir;pdf;" keeps just the pattern "*pdf" and notes the loss; "dir;" alone becomes a type
  // condition.
  if (folders && !patterns.empty()) {
    draft.dropped.push_back("Extensions=dir alongside extensions (shows only for the extensions)");
  } else if (folders) {
    draft.conditions.mimeTypes.push_back("inode/directory");
  }
  if (files) draft.conditions.mimeTypes.push_back("!inode/directory");
  for (std::string& pattern : patterns) draft.conditions.patterns.push_back(std::move(pattern));
}

}  // namespace

std::vector<FoundAction> readNemoAction(const std::string& path, std::string_view text,
                                        const ImportContext& context) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. It
  // serves as the id, as the name in early refusals and as the key into the disabled list.
  const std::string fileName = path.substr(path.rfind('/') + 1);
  ImportedFrom source = importSource("nemo", path, fileName);
  Result<KeyFile> parsed = KeyFile::parse(text);
  if (!parsed.ok()) return {refusedAction(source, fileName, parsed.status().message())};
  const KeyFile& file = parsed.value();
  if (!file.hasGroup(kGroup)) return {refusedAction(source, fileName, "no [Nemo Action] group")};
  ActionDraft draft;
  draft.source = source;
  std::optional<std::string> name = file.localeString(kGroup, "Name");
  std::optional<std::string> exec = file.string(kGroup, "Exec");
  std::optional<std::string> selection = file.string(kGroup, "Selection");
  // Extensions and Mimetypes are only tested for presence here; their lists are read further down.
  if (!name || !exec || !selection ||
      (!file.raw(kGroup, "Extensions") && !file.raw(kGroup, "Mimetypes"))) {
    return {refusedAction(source, name.value_or(fileName),
                          "Nemo itself skips it: it needs Name, Exec, Selection and Extensions "
                          "or Mimetypes")};
  }
  draft.name = withoutMnemonic(*name);
  if (draft.name.find('%') != std::string::npos) {
    draft.dropped.push_back("codes in the name (shown as written)");
  }
  for (auto& [locale, value] : file.localized(kGroup, "Name")) {
    draft.localizedNames[locale] = withoutMnemonic(value);
  }
  draft.description = file.localeString(kGroup, "Comment");
  if (std::optional<std::string> icon = file.string(kGroup, "Icon-Name")) {
    // Angle brackets name an image beside the action file. The length test leaves a bare "<>" as
    // an ordinary icon name.
    if (icon->size() > 2 && icon->front() == '<' && icon->back() == '>') {
      draft.icon = folderOf(path) + "/" + icon->substr(1, icon->size() - 2);
    } else {
      draft.icon = *icon;
    }
  }
  // A missing value, or one that is no boolean, counts as active. An inactive action is still
  // imported, but switched off.
  const bool active = file.boolean(kGroup, "Active").value_or(true);
  const bool disabled = std::find(context.nemoDisabled.begin(), context.nemoDisabled.end(),
                                  fileName) != context.nemoDisabled.end();
  draft.isEnabled = active && !disabled;
  readSelection(*selection, draft);
  // Extensions are read before Files, so their patterns come first in the list.
  readExtensions(file.list(kGroup, "Extensions"), draft);
  for (const std::string& type : file.list(kGroup, "Mimetypes")) {
    draft.conditions.mimeTypes.push_back(type);
  }
  for (const std::string& glob : file.list(kGroup, "Files")) {
    if (glob.find('/') != std::string::npos || glob.starts_with("~")) {
      draft.dropped.push_back("Files=" + glob + " (a path, not a name)");
    } else {
      draft.conditions.patterns.push_back(glob);
    }
  }
  for (const std::string& program : file.list(kGroup, "Dependencies")) {
    if (program.starts_with("!")) {
      draft.dropped.push_back("Dependencies=" + program + " (a program that must be missing)");
    } else {
      draft.conditions.requiredPrograms.push_back(program);
    }
  }
  for (const std::string& condition : file.list(kGroup, "Conditions")) {
    draft.dropped.push_back("Conditions=" + condition);
  }
  // The note is added even when some folders are taken over, since they come along as folders and
  // not as a condition of the action.
  if (std::vector<std::string> locations = file.list(kGroup, "Locations"); !locations.empty()) {
    draft.dropped.push_back("Locations (the folders it shows in)");
    addShownFolders(locations, draft.folders);
  }
  if (std::optional<std::string> scheme = file.string(kGroup, "UriScheme");
      scheme && lower(*scheme) != "file") {
    draft.dropped.push_back("UriScheme=" + *scheme);
  }
  if (file.raw(kGroup, "Stock-Id")) draft.dropped.push_back("Stock-Id");
  // An absent, empty or single-space separator passes; with any other the whole action is refused,
  // not just noted.
  if (std::optional<std::string> separator = file.raw(kGroup, "Separator");
      separator && *separator != " " && !separator->empty()) {
    return {refusedAction(source, draft.name,
                          "Separator=" + *separator +
                              " joins the paths into one argument, "
                              "which cannot be reproduced")};
  }
  // With or without Quote=, Nemo's quoting only decides how the paths survive its own
  // splitting; here each path arrives whole.
  draft.command.line = *exec;
  // The folder travels apart from the line: the line is split into words, and a space in the
  // folder's name would otherwise cut the program's path in two.
  if (exec->size() > 2 && exec->front() == '<' && exec->back() == '>') {
    draft.command.line = exec->substr(1, exec->size() - 2);
    draft.command.firstWordPrefix = folderOf(path) + "/";
  }
  draft.command.syntax = CommandSyntax::words;
  const bool backgroundOnly = lower(*selection) == "none";
  // Noted only for actions on a selection; for "none" the background table already gives %P the
  // right meaning.
  if (!backgroundOnly && exec->find("%P") != std::string::npos) {
    draft.dropped.push_back("%P on a folder's background (there it is the folder above)");
  }
  draft.command.codes = &nemoCodes(backgroundOnly);
  if (file.boolean(kGroup, "Terminal").value_or(false)) draft.command.runIn = "terminal";
  return {finishAction(std::move(draft), context.findApplication)};
}

}  // namespace quoxel
