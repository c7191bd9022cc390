#ifndef QUOXEL_FRONTENDS_COMMON_MENU_TREE_H_
#define QUOXEL_FRONTENDS_COMMON_MENU_TREE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/image.h"
#include "base/menu.h"
#include "extension/menu_context.h"

namespace quoxel {

// Which of a file manager's menus an item tree is built for. Nautilus keeps the items of all its
// menus in one action map, so each menu gets names of its own.
enum class MenuPlace { kFile, kBackground, kToolbar };
constexpr int kMenuPlaces = 3;

// The context the items of one menu act on, shared by them. A file manager that asks again
// right before it shows a menu, and again right before it activates one of its items (Nemo), gets
// the same items for the same actions in another context: they are bound to the context of each
// request in turn. Main thread.
struct ContextBinding {
  std::shared_ptr<const MenuContext> context;
};

// What choosing an item needs, kept on the item itself: file managers may activate an item
// object long after they asked for it, with another selection current by then.
struct Activation {
  std::shared_ptr<ContextBinding> binding;  // shared by the items of one menu
  MenuItem item;
};

// One item of a file manager's menu, in a form every toolkit adapter can turn into its own.
struct FrontendItem {
  std::string name;   // stable across requests with the same settings: file managers match it
  std::string label;  // title with "_" doubled, behind a mnemonic for its key equivalent
  std::string tip;    // never empty (some toolkits refuse a missing tip)
  // What the file manager shows beside the label: an icon theme name (drawn in the file manager's
  // own theme), an absolute image file path, or "" for none. Nemo, Caja and Thunar take either
  // form in their menu items' "icon"; Nautilus 43 shows no icons and gets "".
  std::string icon;
  std::shared_ptr<const Activation> activation;  // null for an item that only opens a submenu
  std::vector<FrontendItem> children;
  // A separator line: only `name` is set. File managers whose menus have no separators (Nautilus,
  // Caja, Thunar) leave it out.
  bool separator = false;
};

// Turns an image into an icon a toolkit can show (a theme icon name or an absolute file): "" when
// there is none to show.
using IconResolver = std::function<std::string(const Image&)>;

// The neutral item tree of `menu`. Items are named "Qx<place><indexes>", <place> "f" (file), "b"
// (background) or "t" (toolbar) and <indexes> the item's path of positions from the top ("0",
// "0.2"): short, since file managers hash them often, and the same for the same place and
// position, since they find items again by name. A separator's name ends in "s" ("Qxf2s"), a
// submenu's in "m" ("Qxf1m", its items "Qxf1.0"...): Nemo refuses an item under a name it has
// known as another kind's, and the kind at a position changes with the selection. Every item
// with a command carries `binding`.
std::vector<FrontendItem> frontendItems(const Menu& menu, MenuPlace place,
                                        std::shared_ptr<ContextBinding> binding,
                                        const IconResolver& icons);

// Whether two images show as the same icon, now and for as long as both live.
using SameIcon = std::function<bool(const Image&, const Image&)>;

// Whether frontendItems gives menus `a` and `b` equal item trees, built for the same place and
// context with an icon resolver for which `sameIcon` tells the images apart (null for no
// resolver): the same titles, commands, keys, tags, actions, icons and submenus, item by item.
bool sameFrontendItems(const Menu& a, const Menu& b, const SameIcon& sameIcon);

// `text` with every "_" doubled, so a toolkit that reads mnemonics shows it as it stands.
std::string escapeMnemonics(std::string_view text);

// The label shown for an item: the escaped title, behind "_K " when the key equivalent K is a
// single letter or digit, so that the key chooses the item while the menu is open.
std::string mnemonicLabel(std::string_view title, std::string_view keyEquivalent);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_MENU_TREE_H_
