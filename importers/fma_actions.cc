// FileManager-Actions (caja-actions) .desktop files: Type=Action, one action with one or more
// profiles ([X-Action-Profile ID]), each a command and when it applies.
#include <algorithm>

#include "importers/key_file.h"
#include "importers/reader_support.h"
#include "model/action_checks.h"

namespace quoxel {
namespace {

// Turns FileManager-Actions desktop files into records for import, and menu files into a hierarchy
// that gives those records a submenu. readFmaAction parses one file, fills an ActionDraft per
// profile and hands it to finishAction, which translates the command line and decides whether the
// action can be kept. Settings that cannot be carried over are noted in the draft's dropped list
// rather than causing a refusal. readFmaMenu reads menu files separately, and placeInFmaMenus
// needs both results, since a menu names its items by file id.
constexpr char kEntry[] = "Desktop Entry";

// The command runs once per item when its first item code is a singular one.
const CodeTable& fmaCodes() {
  using Kind = CodeMeaning::Kind;
  // Static storage matters here: a ForeignCommand keeps a bare pointer to this table. The kinds
  // also steer how the command runs: %c and the text codes are passed over when the first item
  // code is sought, so "prog %c %F" runs once for the whole selection, while "prog %f" runs once
  // per item.
  static const CodeTable kCodes = {
      {'f', {Kind::first, ItemValue::path, ""}},
      {'F', {Kind::each, ItemValue::path, ""}},
      {'u', {Kind::first, ItemValue::uri, ""}},
      {'U', {Kind::each, ItemValue::uri, ""}},
      {'d', {Kind::first, ItemValue::folder, ""}},
      {'D', {Kind::each, ItemValue::folder, ""}},
      {'b', {Kind::first, ItemValue::name, ""}},
      {'B', {Kind::each, ItemValue::name, ""}},
      {'c', {Kind::count, {}, ""}},
      {'s', {Kind::text, {}, "file"}},
      {'o', {Kind::text, {}, ""}},
      {'O', {Kind::text, {}, ""}},
      {'%', {Kind::text, {}, "%"}},
      {'h', {Kind::unsupported, {}, "the host name"}},
      {'m', {Kind::unsupported, {}, "the content type"}},
      {'M', {Kind::unsupported, {}, "the content types"}},
      {'n', {Kind::unsupported, {}, "the user name"}},
      {'p', {Kind::unsupported, {}, "the port"}},
      {'w', {Kind::unsupported, {}, "the name without its extension"}},
      {'W', {Kind::unsupported, {}, "the names without their extensions"}},
      {'x', {Kind::unsupported, {}, "the extension"}},
      {'X', {Kind::unsupported, {}, "the extensions"}},
  };
  return kCodes;
}

// "=N", ">N", "<N" (and "N" as "=N").
void readSelectionCount(const std::string& text, ActionDraft& draft) {
  std::string value = text;
  value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
  if (value.empty()) return;
  char relation = '=';
  if (value[0] == '=' || value[0] == '<' || value[0] == '>') {
    relation = value[0];
    value.erase(0, 1);
  }
  // At most nine digits keeps std::stoll from throwing and n + 1 from overflowing. A bare sign
  // such as ">" leaves nothing to parse and is noted with the text as written.
  if (value.empty() || value.size() > 9 ||
      value.find_first_not_of("0123456789") != std::string::npos) {
    draft.dropped.push_back("SelectionCount=" + text);
    return;
  }
  const std::int64_t n = std::stoll(value);
  // "=1" sets both bounds to 1, ">1" gives a minimum of 2 and "<3" a maximum of 2. "<0" would give
  // -1, so it is raised to 0.
  if (relation == '=') draft.conditions.minItems = draft.conditions.maxItems = n;
  if (relation == '>') draft.conditions.minItems = n + 1;
  if (relation == '<') draft.conditions.maxItems = std::max<std::int64_t>(n - 1, 0);
}

void readProfile(const KeyFile& file, const std::string& group, ActionDraft& draft) {
  for (const std::string& type : file.list(group, "MimeTypes")) {
    // A type that admits everything restricts nothing, so no condition is recorded for it.
    // "all/allfiles" is expressed the other way round, by excluding folders.
    if (type == "*" || type == "*/*" || type == "all/all") continue;
    draft.conditions.mimeTypes.push_back(type == "all/allfiles" ? "!inode/directory" : type);
  }
  std::vector<std::string> names = file.list(group, "Basenames");
  // A lone "*" is no restriction and needs no remark about case; beside other names it stays an
  // ordinary pattern. A missing Matchcase counts as true, so the remark is added unless the
  // profile turns it off.
  if (!(names.size() == 1 && names[0] == "*")) {
    for (const std::string& name : names) draft.conditions.patterns.push_back(name);
    if (!names.empty() && file.boolean(group, "Matchcase").value_or(true)) {
      draft.dropped.push_back("Basenames match without regard to case");
    }
  }
  if (std::optional<std::string> count = file.string(group, "SelectionCount")) {
    readSelectionCount(*count, draft);
  }
  if (std::optional<std::string> program = file.string(group, "TryExec")) {
    draft.conditions.requiredPrograms.push_back(*program);
  }
  for (const std::string& scheme : file.list(group, "Schemes")) {
    if (scheme != "file") draft.dropped.push_back("Schemes " + scheme);
  }
  std::vector<std::string> folders = file.list(group, "Folders");
  // A single "/" covers the whole file system and so restricts nothing. Other lists are noted as
  // dropped and also go through addShownFolders, so the usable folders stay on the record, outside
  // the action's conditions.
  if (!folders.empty() && !(folders.size() == 1 && folders[0] == "/")) {
    draft.dropped.push_back("Folders (the folders it shows in)");
    addShownFolders(folders, draft.folders);
  }
  for (const char* key :
       {"ShowIfRegistered", "ShowIfTrue", "ShowIfRunning", "Capabilities", "OnlyShowIn",
        "NotShowIn", "StartupNotify", "StartupWMClass", "ExecuteAs"}) {
    // The key may stand in the profile or in the main group; having it in both still gives one
    // note.
    if (file.raw(group, key) || file.raw(kEntry, key)) draft.dropped.push_back(key);
  }
}

// "/a/open.desktop" becomes "open". Without a slash, rfind gives npos and npos + 1 wraps to 0, so
// the whole string is kept.
std::string fileId(const std::string& path) {
  std::string id = path.substr(path.rfind('/') + 1);
  if (id.ends_with(".desktop")) id.resize(id.size() - 8);
  return id;
}

// The "/"-separated path of menus down to the one listing `id`, outermost first; "" for none.
std::string menuPath(const std::vector<FmaMenu>& menus, const std::string& id,
                     std::vector<std::string>& seen) {
  // The search climbs from the item outwards: if "Tools" lists the item and "More" lists the id of
  // "Tools", the result is "More/Tools". When several menus list the same id, the first in the
  // vector decides.
  for (const FmaMenu& menu : menus) {
    if (std::find(menu.items.begin(), menu.items.end(), id) == menu.items.end()) continue;
    // Menus may list one another in a circle, which would recurse without end. If A and B list
    // each other, an item of A gets "B/A" and the climb stops on meeting A again.
    if (std::find(seen.begin(), seen.end(), menu.id) != seen.end()) return "";
    seen.push_back(menu.id);
    std::string title = menu.name;
    // A slash inside a title would otherwise read as a further menu level.
    std::replace(title.begin(), title.end(), '/', '-');
    const std::string outer = menuPath(menus, menu.id, seen);
    return outer.empty() ? title : outer + "/" + title;
  }
  return "";
}

}  // namespace

// A missing Type fails the comparison as well, so nullopt covers text that does not parse, a file
// that is no menu and a menu without a name.
std::optional<FmaMenu> readFmaMenu(const std::string& path, std::string_view text) {
  Result<KeyFile> parsed = KeyFile::parse(text);
  if (!parsed.ok() || parsed.value().string(kEntry, "Type") != "Menu") return std::nullopt;
  FmaMenu menu{.id = fileId(path),
               .name = parsed.value().localeString(kEntry, "Name").value_or(""),
               .items = parsed.value().list(kEntry, "ItemsList")};
  if (menu.name.empty()) return std::nullopt;
  return menu;
}

void placeInFmaMenus(const std::vector<FmaMenu>& menus, std::vector<FoundAction>& found) {
  for (FoundAction& action : found) {
    if (action.source.format != "fma" || !action.action) continue;
    std::vector<std::string> seen;
    // With several profiles the record's id is "open/p1", but menus list the file as "open", so
    // the profile is cut off. Without a slash, find gives npos and the id stays whole.
    const std::string id = action.source.id.substr(0, action.source.id.find('/'));
    std::string path = menuPath(menus, id, seen);
    // finishAction has already run its check by now, so the length is tested here. A path that is
    // too long leaves the submenu as it was.
    if (!path.empty() && path.size() <= kMaxActionNameBytes) action.action->submenu = path;
  }
}

// The result has at least one record: a problem with the file as a whole gives a single refusal,
// and each profile adds one record, kept or refused, so a bad profile does not stop the others.
std::vector<FoundAction> readFmaAction(const std::string& path, std::string_view text,
                                       const ImportContext& context) {
  const std::string id = fileId(path);
  ImportedFrom fileSource = importSource("fma", path, id);
  Result<KeyFile> parsed = KeyFile::parse(text);
  if (!parsed.ok()) return {refusedAction(fileSource, id, parsed.status().message())};
  const KeyFile& file = parsed.value();
  if (!file.hasGroup(kEntry)) return {refusedAction(fileSource, id, "no [Desktop Entry]")};
  const std::string type = file.string(kEntry, "Type").value_or("Action");
  if (type == "Menu") {
    return {refusedAction(fileSource, file.localeString(kEntry, "Name").value_or(id),
                          "a menu: the actions it lists go into its submenu")};
  }
  if (type != "Action") return {refusedAction(fileSource, id, "Type=" + type + " is no action")};
  std::vector<std::string> profiles = file.list(kEntry, "Profiles");
  // Without a list of profiles, the group names supply them; 17 is the length of the prefix with
  // its trailing space.
  if (profiles.empty()) {
    for (const std::string& group : file.groupNames()) {
      if (group.starts_with("X-Action-Profile ")) profiles.push_back(group.substr(17));
    }
  }
  const std::string name = file.localeString(kEntry, "Name").value_or("");
  std::vector<FoundAction> found;
  for (const std::string& profile : profiles) {
    ActionDraft draft;
    // One profile is one record; an action of one profile keeps the file's id alone.
    draft.source = importSource("fma", path, profiles.size() == 1 ? id : id + "/" + profile);
    draft.name = name;
    const std::string group = "X-Action-Profile " + profile;
    std::optional<std::string> exec = file.string(group, "Exec");
    if (name.empty() || !exec) {
      found.push_back(refusedAction(draft.source, name.empty() ? id : name,
                                    "it needs a Name and an Exec line"));
      continue;
    }
    draft.localizedNames = file.localized(kEntry, "Name");
    draft.description = file.localeString(kEntry, "Tooltip");
    if (!draft.description) draft.description = file.localeString(kEntry, "Description");
    draft.icon = file.localeString(kEntry, "Icon");
    // Comparing the optional with true means that a missing Hidden leaves the action enabled.
    draft.isEnabled =
        file.boolean(kEntry, "Enabled").value_or(true) && file.boolean(kEntry, "Hidden") != true;
    readProfile(file, group, draft);
    const std::string mode = file.string(group, "ExecutionMode").value_or("Normal");
    // An unknown mode is no reason to refuse: it is noted, and runIn below becomes "", the
    // background. Embedded passes without a note and runs in a terminal.
    if (mode != "Normal" && mode != "Terminal" && mode != "DisplayOutput" && mode != "Embedded") {
      draft.dropped.push_back("ExecutionMode=" + mode);
    }
    draft.command.line = *exec;
    draft.command.syntax = CommandSyntax::desktopEntry;
    draft.command.codes = &fmaCodes();
    draft.command.perItem = ForeignCommand::PerItem::byFirstCode;
    // The folder it starts in: Path, by default %d, the first item's folder.
    const std::string folder = file.string(group, "Path").value_or("%d");
    // Codes in Path are not expanded. "%d/sub" starts in the first item's folder itself, with a
    // note, while a path without "%" is used as written.
    if (folder.find('%') == std::string::npos) {
      draft.command.workingFolder = folder;
    } else {
      draft.command.startsInFirstItemFolder = true;
      if (folder != "%d") draft.dropped.push_back("Path=" + folder + " (starts in %d)");
    }
    draft.command.runIn = mode == "Terminal" || mode == "Embedded" ? "terminal"
                          : mode == "DisplayOutput"                ? "output"
                                                                   : "";
    found.push_back(finishAction(std::move(draft), context.findApplication));
  }
  if (found.empty()) return {refusedAction(fileSource, name.empty() ? id : name, "no profile")};
  return found;
}

}  // namespace quoxel
