#ifndef QUOXEL_BASE_MENU_H_
#define QUOXEL_BASE_MENU_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/image.h"

namespace quoxel {

// The menu command an item runs when chosen (commands/menu_commands.h).
enum class MenuCommand { kNone, kOpenApplication, kOpenScript, kPresentConfig, kAddFolder };

// The command's name as its function is spelled ("openApplication", "openScript",
// "presentConfig", "addFolder"); "" for kNone.
inline std::string_view menuCommandName(MenuCommand command) {
  switch (command) {
    case MenuCommand::kOpenApplication:
      return "openApplication";
    case MenuCommand::kOpenScript:
      return "openScript";
    case MenuCommand::kPresentConfig:
      return "presentConfig";
    case MenuCommand::kAddFolder:
      return "addFolder";
    case MenuCommand::kNone:
      break;
  }
  return "";
}

// Called exactly once when the command a host delivered has its outcome, on any thread: nullopt
// when it did what was asked, else what went wrong (for people; the user has been told already
// where the command tells users of failures).
using CommandCompletion = std::function<void(std::optional<std::string> failure)>;

// Calls `done`, when there is one, with `failure`.
inline void complete(const CommandCompletion& done, std::optional<std::string> failure) {
  if (done) done(std::move(failure));
}

// The stored action an item was built for. The item's tag indexes the enabled actions as they
// were when the menu was made; this says which action sat there, so that choosing the item runs
// that action or nothing.
struct MenuItemAction {
  std::string uuid;
  std::int64_t actionType = 0;  // the action's stored type number

  friend bool operator==(const MenuItemAction&, const MenuItemAction&) = default;
};

class Menu;

// A menu item as the host shows it: plain data, turned into a toolkit's items by front-ends.
struct MenuItem {
  MenuItem(std::string title, MenuCommand command, std::string keyEquivalent)
      : title(std::move(title)), command(command), keyEquivalent(std::move(keyEquivalent)) {}

  // A separator line: no title, no command, nothing else set.
  static MenuItem separatorItem() {
    MenuItem item("", MenuCommand::kNone, "");
    item.isSeparatorItem = true;
    return item;
  }

  std::string title;
  MenuCommand command = MenuCommand::kNone;
  std::string keyEquivalent;  // "" for none
  std::string description;    // the item's tooltip, "" for none
  std::string shortcut;       // the action's GTK accelerator ("<Control><Alt>j"), "" for none
  std::optional<Image> image;
  std::int64_t tag = 0;
  std::optional<MenuItemAction> action;  // set on the items of actions
  std::shared_ptr<Menu> submenu;         // null for none
  bool isSeparatorItem = false;
};

// A menu: a title, the state-column flag and items in order.
class Menu {
 public:
  Menu() = default;  // empty title, state column shown
  explicit Menu(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  bool showsStateColumn() const { return showsStateColumn_; }
  void setShowsStateColumn(bool shows) { showsStateColumn_ = shows; }
  void addItem(MenuItem item) { items_.push_back(std::move(item)); }
  const std::vector<MenuItem>& items() const { return items_; }

 private:
  std::string title_;
  bool showsStateColumn_ = true;
  std::vector<MenuItem> items_;
};

// The kinds of menu a host asks for.
enum class MenuKind : unsigned {
  kContextualMenuForItems = 0,
  kContextualMenuForContainer = 1,
  kContextualMenuForSidebar = 2,
  kToolbarItemMenu = 3,
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_MENU_H_
