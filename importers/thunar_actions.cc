// Thunar's custom actions: every <action> of uca.xml.
#include <algorithm>

#include "importers/reader_support.h"
#include "importers/xml_document.h"

namespace quoxel {
namespace {

// Thunar runs the line once through /bin/sh -c, every value quoted; unknown codes expand to
// nothing.
const CodeTable& thunarCodes() {
  using Kind = CodeMeaning::Kind;
  // Built on the first call and kept for the life of the program, since readAction() puts a
  // pointer to it in the draft that it hands on.
  static const CodeTable kCodes = [] {
    CodeTable codes;
    // Must come first: the assignments below replace the blank entry of each code that has a
    // value. "%" lies outside 'A' to 'z', so it gets an entry of its own.
    for (char letter = 'A'; letter <= 'z'; ++letter) codes[letter] = {Kind::text, {}, ""};
    codes['f'] = {Kind::first, ItemValue::path, ""};
    codes['F'] = {Kind::each, ItemValue::path, ""};
    codes['u'] = {Kind::first, ItemValue::uri, ""};
    codes['U'] = {Kind::each, ItemValue::uri, ""};
    codes['d'] = {Kind::first, ItemValue::folder, ""};
    codes['D'] = {Kind::each, ItemValue::folder, ""};
    codes['n'] = {Kind::first, ItemValue::name, ""};
    codes['N'] = {Kind::each, ItemValue::name, ""};
    codes['%'] = {Kind::text, {}, "%"};
    return codes;
  }();
  return kCodes;
}

// The file kinds Thunar tells apart, and the content types they are.
constexpr std::pair<const char*, const char*> kKinds[] = {{"directories", "inode/directory"},
                                                          {"audio-files", "audio/*"},
                                                          {"image-files", "image/*"},
                                                          {"text-files", "text/*"},
                                                          {"video-files", "video/*"}};

// Takes the first child without an xml:lang attribute, so a translation never stands in for the
// default text. Returns "" when there is none, the same as for an empty element.
std::string childText(const XmlElement& action, std::string_view name) {
  for (const XmlElement* child : action.childrenNamed(name)) {
    if (!child->attributes.count("xml:lang")) return child->text;
  }
  return "";
}

// Text of blanks alone is emptied by the first erase, which leaves the second nothing to do. The
// lambda takes unsigned char because std::isspace is undefined for negative values other than EOF.
std::string trimmedText(std::string text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

// "2-5" sets both limits, "-3" only the upper one and "2-" only the lower one; "0-4" leaves
// minItems unset. Text without a dash sets neither, and a side that is not all digits is skipped
// without affecting the other.
void readRange(const std::string& range, ActionDraft& draft) {
  const std::size_t dash = range.find('-');
  if (range.empty() || dash == std::string::npos) return;
  auto number = [](const std::string& text) -> std::optional<std::int64_t> {
    // At most nine digits, so std::stoll below can neither overflow nor throw.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    return std::stoll(text);
  };
  if (auto low = number(range.substr(0, dash)); low && *low > 0) draft.conditions.minItems = low;
  if (auto high = number(range.substr(dash + 1))) draft.conditions.maxItems = high;
}

void readKinds(const XmlElement& action, ActionDraft& draft) {
  std::vector<std::string> types;
  for (const auto& [element, type] : kKinds) {
    if (!action.childrenNamed(element).empty()) types.push_back(type);
  }
  const bool others = !action.childrenNamed("other-files").empty();
  if (others && types.size() == std::size(kKinds)) return;
  if (others) {
    draft.dropped.push_back("other-files: shows for files of every kind");
    return;
  }
  if (types.empty()) {
    draft.isEnabled = false;
    draft.dropped.push_back("no file kind is ticked: Thunar shows it for nothing (imported off)");
    return;
  }
  draft.conditions.mimeTypes = std::move(types);
}

FoundAction readAction(const std::string& path, const XmlElement& action, std::size_t position,
                       const ImportContext& context) {
  ActionDraft draft;
  std::string id = trimmedText(childText(action, "unique-id"));
  // Thunar makes up an id for an action without one each time it starts.
  if (id.empty()) id = "#" + std::to_string(position);
  // An id made from the position, such as "#3", changes when actions are added or removed ahead of
  // this one; a unique-id does not.
  draft.source = importSource("thunar", path, id);
  draft.name = childText(action, "name");
  for (const XmlElement* name : action.childrenNamed("name")) {
    if (auto lang = name->attributes.find("xml:lang"); lang != name->attributes.end()) {
      draft.localizedNames[lang->second] = name->text;
    }
  }
  if (draft.name.empty()) return refusedAction(draft.source, id, "it has no name");
  if (std::string description = childText(action, "description"); !description.empty()) {
    draft.description = description;
  }
  if (std::string icon = trimmedText(childText(action, "icon")); !icon.empty()) draft.icon = icon;
  if (std::string submenu = childText(action, "submenu"); !submenu.empty()) {
    draft.submenu = submenu;
  }
  // No early exit, so the last entry wins when an id occurs more than once.
  for (const auto& [accelId, accel] : context.thunarAccels) {
    if (accelId == id) draft.shortcut = accel;
  }
  const std::string command = childText(action, "command");
  // Trimmed for this test only; the draft gets the command with its blanks as written.
  if (trimmedText(command).empty()) return refusedAction(draft.source, draft.name, "no command");
  if (std::string patterns = trimmedText(childText(action, "patterns"));
      !patterns.empty() && patterns != "*") {
    // "*.txt; *.md;" gives "*.txt" and "*.md": the empty piece after the last semicolon is
    // skipped. There start equals the size, which substr still accepts, and the next step to size
    // + 1 ends the loop.
    for (std::size_t start = 0; start <= patterns.size();) {
      std::size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      std::string pattern = trimmedText(patterns.substr(start, end - start));
      if (!pattern.empty()) draft.conditions.patterns.push_back(pattern);
      start = end + 1;
    }
    draft.dropped.push_back("patterns match without regard to case (Thunar: case-sensitive)");
  }
  readRange(trimmedText(childText(action, "range")), draft);
  readKinds(action, draft);
  // Without a list code Thunar shows the action for one item only.
  const bool listCode =
      command.find("%F") != std::string::npos || command.find("%D") != std::string::npos ||
      command.find("%N") != std::string::npos || command.find("%U") != std::string::npos;
  // Has to follow readRange(), as it replaces the upper limit read there: "1-5" with only %f in
  // the command becomes 1 to 1.
  if (!listCode) draft.conditions.maxItems = 1;
  // Compared after both limits are final. A range of "2-5" without a list code has become 2 to 1
  // and is refused here, as is a reversed range such as "5-2".
  if (draft.conditions.minItems && draft.conditions.maxItems &&
      *draft.conditions.minItems > *draft.conditions.maxItems) {
    return refusedAction(draft.source, draft.name, "its range can never hold");
  }
  if (action.childrenNamed("description").size() > 1) {
    draft.dropped.push_back("translated descriptions");
  }
  draft.command.line = command;
  draft.command.syntax = CommandSyntax::shell;
  draft.command.codes = &thunarCodes();
  draft.command.startsInFirstItemFolder = true;
  return finishAction(std::move(draft), context.findApplication);
}

}  // namespace

// Text that does not parse, or has another root, gives a single refused entry named after the
// path. Otherwise there is one result per action in file order, and a refused action does not stop
// those after it.
std::vector<FoundAction> readThunarActions(const std::string& path, std::string_view text,
                                           const ImportContext& context) {
  Result<XmlElement> document = parseXml(text);
  if (!document.ok()) {
    return {refusedAction(importSource("thunar", path, ""), path, document.status().message())};
  }
  if (document.value().name != "actions") {
    return {
        refusedAction(importSource("thunar", path, ""), path, "the root element is not <actions>")};
  }
  std::vector<FoundAction> found;
  std::size_t position = 0;
  // The pointers lead into `document`, which must stay alive and unchanged through the loop.
  // Refused actions advance the position too.
  for (const XmlElement* action : document.value().childrenNamed("action")) {
    found.push_back(readAction(path, *action, ++position, context));
  }
  return found;
}

}  // namespace quoxel
