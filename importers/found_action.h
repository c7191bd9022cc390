#ifndef QUOXEL_IMPORTERS_FOUND_ACTION_H_
#define QUOXEL_IMPORTERS_FOUND_ACTION_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/action_model.h"

namespace quoxel {

// One action found in another file manager's action files, and what importing it gives.
struct FoundAction {
  ImportedFrom source;  // format, file and id, as the imported record keeps them
  std::string name;     // its name as the source shows it, for reports
  // What it becomes; none: it cannot be imported, and whyNot says why.
  std::optional<ActionModel> action;
  std::string whyNot;
  // What the source says that Quoxel has no counterpart for, one phrase each.
  std::vector<std::string> dropped;
  // The folders the source shows the action in (Nemo's Locations, FileManager-Actions' Folders),
  // each an absolute path or one that starts with "~/" (the home folder), as written; those it
  // leaves out ("!") or matches by pattern are not among them. They are no record's member:
  // watched, they widen what every action shows for, so they are watched only on request.
  std::vector<std::string> folders;
  // An image file named as its icon, whose bytes the importer reads into `icon`.
  std::optional<std::string> iconFile;
};

// Looks a command's program up as the user's session would find it: a .desktop file whose
// command is that program with one file code, else the program's path; nullopt when neither
// exists.
using FindApplication = std::function<std::optional<std::string>(const std::string& program)>;

// What an importer reads beside the action files.
struct ImportContext {
  FindApplication findApplication;
  // Nemo: the action file names listed as disabled.
  std::vector<std::string> nemoDisabled;
  // KDE: the action keys hidden in the context-menu settings (kservicemenurc [Show]).
  std::vector<std::string> kdeHidden;
  // Thunar: accelerators by unique-id (accels.scm).
  std::vector<std::pair<std::string, std::string>> thunarAccels;
};

// The readers, one per format: every action `text` (the file at `path`) defines, in menu order.
// A file that cannot be read at all gives one entry that says why.
std::vector<FoundAction> readNemoAction(const std::string& path, std::string_view text,
                                        const ImportContext& context);
std::vector<FoundAction> readThunarActions(const std::string& path, std::string_view text,
                                           const ImportContext& context);
std::vector<FoundAction> readKdeServiceMenu(const std::string& path, std::string_view text,
                                            const ImportContext& context);
std::vector<FoundAction> readFmaAction(const std::string& path, std::string_view text,
                                       const ImportContext& context);

// A FileManager-Actions menu (Type=Menu): its name and the ids of its items, actions or other
// menus, in order.
struct FmaMenu {
  std::string id;
  std::string name;
  std::vector<std::string> items;
};
// The menu `text` (the file at `path`) defines, or nullopt when it defines none.
std::optional<FmaMenu> readFmaMenu(const std::string& path, std::string_view text);
// Puts every FileManager-Actions action a menu lists into that menu's submenu ("Outer/Inner"
// when menus nest); a menu that lists itself, directly or not, nests no further.
void placeInFmaMenus(const std::vector<FmaMenu>& menus, std::vector<FoundAction>& found);

// The accelerators of Thunar's accels.scm for custom actions, as (unique-id, accelerator);
// commented-out lines (Thunar writes unchanged defaults so) and empty accelerators are left out.
std::vector<std::pair<std::string, std::string>> thunarAccelerators(std::string_view text);

// The keys set to false in the [Show] group of KDE's kservicemenurc.
std::vector<std::string> kdeHiddenActions(std::string_view text);

// How an import changes the stored list.
enum class ImportChange { added, updated, unchanged };

// Puts `action` into `actions`: a record imported from the same format, file and id is replaced
// in place (keeping its uuid), or left as it is when nothing differs; else it is appended.
ImportChange mergeImported(std::vector<ActionModel>& actions, const ActionModel& action);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_FOUND_ACTION_H_
