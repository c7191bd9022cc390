#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extension/action_conditions.h"
#include "extension/action_key_equivalent.h"
#include "extension/decoded_icon_cache.h"
#include "extension/quoxel_sync.h"
#include "model/action_icon.h"
#include "model/action_model.h"
#include "model/shared_setting.h"

namespace quoxel {

namespace {

constexpr char kMenuTitle[] = "Quoxel";
constexpr char kCollapsedConfigTitle[] = "...";

// Adds a separator to the end of `menu` unless it is empty. Its item follows it at once, so no
// two separators ever stand in a row, and none stands last.
void addSeparator(Menu& menu) {
  if (!menu.items().empty()) menu.addItem(MenuItem::separatorItem());
}

// The submenus of one menu by their paths: a path's submenu is made where its first item goes,
// and later items of that path join it.
class SubmenuPlaces {
 public:
  explicit SubmenuPlaces(Menu& menu) : menu_(menu) {}

  // Adds `item` to the menu of `submenu` (`menu` itself without one). A separator before it goes
  // before whatever the item adds where it stands: the parent of a submenu it opens, or itself.
  void add(const std::optional<std::string>& submenu, MenuItem item, bool separatorBefore) {
    Menu* level = &menu_;
    std::string path;
    for (const std::string& title : submenuTitles(submenu)) {
      path += '/' + title;
      auto place = submenus_.find(path);
      if (place == submenus_.end()) {
        MenuItem parent(title, MenuCommand::kNone, "");
        parent.submenu = std::make_shared<Menu>(title);
        place = submenus_.emplace(path, parent.submenu.get()).first;
        if (separatorBefore) addSeparator(*level);
        separatorBefore = false;  // the item is the first one of the new submenus
        level->addItem(std::move(parent));
      }
      level = place->second;
    }
    if (separatorBefore) addSeparator(*level);
    level->addItem(std::move(item));
  }

 private:
  Menu& menu_;
  std::unordered_map<std::string, Menu*> submenus_;
};

}  // namespace

std::unique_ptr<Menu> QuoxelSync::menuForMenuKind(MenuKind kind, const MenuContext& context) {
  auto menu = std::make_unique<Menu>(kMenuTitle);
  menu->setShowsStateColumn(false);
  SharedSettings& settings = SharedSettings::of(platform_);
  const bool showQuoxel = settings.showQuoxel().value();
  // The targets are worked out once per request.
  ConditionTargets targets = conditionTargets(context);
  if (targets.empty()) {
    fillMenu(*menu, false, context, targets);
    return menu;
  }
  const bool hide = !showQuoxel;
  if (kind == MenuKind::kToolbarItemMenu) {
    fillMenu(*menu, hide, context, targets);
    return menu;
  }
  if (settings.collapseContextMenu().value()) {
    MenuItem parent(kMenuTitle, MenuCommand::kNone, "");
    parent.image = menuImageNamed("MenuIcon");
    parent.submenu = std::make_shared<Menu>();
    fillMenu(*parent.submenu, false, context, targets);
    menu->addItem(std::move(parent));
    return menu;
  }
  fillMenu(*menu, hide, context, targets);
  return menu;
}

void QuoxelSync::fillMenu(Menu& menu, bool hidesConfigItem, const MenuContext& context) {
  ConditionTargets targets = conditionTargets(context);
  fillMenu(menu, hidesConfigItem, context, targets);
}

void QuoxelSync::fillMenu(Menu& menu, bool hidesConfigItem, const MenuContext& context,
                          ConditionTargets& targets) {
  if (targets.empty()) {
    menu.addItem(addFolderMenuItem(context));
  } else {
    // The enabled actions, read as allEnabledActions reads them, taken from the stored list
    // itself (not a copy), so that their decoded icons are found by record.
    const std::shared_ptr<const std::vector<ActionModel>> actions =
        SharedSettings::of(platform_).actions().sharedValue();
    if (showsMenuItemImages_) DecodedIconCache::of(platform_).rememberActions(actions);
    const std::vector<std::string> languages = platform_.mainBundle.preferredLocalizations();
    SubmenuPlaces places(menu);
    std::size_t index = 0;
    for (const ActionModel& action : *actions) {
      if (!action.isEnabled) continue;
      // An action left out keeps its index, so that an index always names the same action.
      const std::size_t actionIndex = index++;
      if (action.conditions && !targets.admit(*action.conditions)) continue;
      places.add(action.submenu, actionMenuItem(actionIndex, action, languages),
                 action.separatorBefore.value_or(false));
    }
  }
  if (hidesConfigItem) return;
  MenuItem config(kMenuTitle, MenuCommand::kPresentConfig, "");
  config.image = menuImageNamed("MenuIcon");
  if (menu.title() != kMenuTitle) config.title = kCollapsedConfigTitle;
  menu.addItem(std::move(config));
}

MenuItem QuoxelSync::actionMenuItem(std::size_t index, const ActionModel& action) const {
  return actionMenuItem(index, action, platform_.mainBundle.preferredLocalizations());
}

MenuItem QuoxelSync::actionMenuItem(std::size_t index, const ActionModel& action,
                                    std::span<const std::string> languages) const {
  const MenuCommand command = action.actionType() == ActionType::application
                                  ? MenuCommand::kOpenApplication
                                  : MenuCommand::kOpenScript;
  MenuItem item(localizedName(action, languages), command, actionKeyEquivalent(index));
  item.description = action.description.value_or("");
  item.shortcut = action.shortcut.value_or("");
  // Menus are rebuilt on every request: decoded icons are reused rather than decoded again.
  if (showsMenuItemImages_) {
    item.image = nsImage(action, DecodedIconCache::of(platform_), platform_.mainBundle);
  }
  item.tag = static_cast<std::int64_t>(index);
  item.action = MenuItemAction{action.uuid(), static_cast<std::int64_t>(action.actionType())};
  return item;
}

MenuItem QuoxelSync::addFolderMenuItem(const MenuContext& context) const {
  // The text names the folder the command adds ("Watch “Downloads” with Quoxel"): its "%@" is the
  // targeted folder's name.
  std::string title = platform_.mainBundle.localizedString("add_current_folder");
  const std::optional<Url>& folder = context.targetedURL;
  if (const std::size_t at = title.find("%@"); folder && at != std::string::npos) {
    title.replace(at, 2, folder->lastPathComponent());
  }
  MenuItem item(std::move(title), MenuCommand::kAddFolder, "");
  item.image = menuImageNamed("AddFolderIcon");
  return item;
}

void QuoxelSync::setShowsMenuItemImages(bool shows) { showsMenuItemImages_ = shows; }

std::optional<Image> QuoxelSync::menuImageNamed(std::string_view name) const {
  if (!showsMenuItemImages_) return std::nullopt;
  return platform_.mainBundle.imageNamed(name);
}

std::string QuoxelSync::toolbarItemName() const { return kMenuTitle; }

std::string QuoxelSync::toolbarItemToolTip() const {
  return "Quoxel, a handy Finder button for third part apps.";
}

std::optional<Image> QuoxelSync::toolbarItemImage() const {
  std::optional<Image> image = platform_.mainBundle.imageNamed("QuoxelIcon");
  if (image) image->isTemplate = true;
  return image;
}

}  // namespace quoxel
