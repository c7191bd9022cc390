#include <string>
#include <vector>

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

}  // namespace

std::unique_ptr<Menu> QuoxelSync::menuForMenuKind(MenuKind kind) {
  auto menu = std::make_unique<Menu>(kMenuTitle);
  menu->setShowsStateColumn(false);
  SharedSettings& settings = SharedSettings::of(platform_);
  const bool showQuoxel = settings.showQuoxel().value();
  if (targetURLs().empty()) {
    fillMenu(*menu, false);
    return menu;
  }
  const bool hide = !showQuoxel;
  if (kind == MenuKind::kToolbarItemMenu) {
    fillMenu(*menu, hide);
    return menu;
  }
  if (settings.collapseContextMenu().value()) {
    MenuItem parent(kMenuTitle, MenuCommand::kNone, "");
    parent.image = platform_.mainBundle.imageNamed("MenuIcon");
    parent.submenu = std::make_shared<Menu>();
    fillMenu(*parent.submenu, false);
    menu->addItem(std::move(parent));
    return menu;
  }
  fillMenu(*menu, hide);
  return menu;
}

void QuoxelSync::fillMenu(Menu& menu, bool hidesConfigItem) {
  if (targetURLs().empty()) {
    menu.addItem(addFolderMenuItem());
  } else {
    const std::vector<ActionModel> actions = allEnabledActions(SharedSettings::of(platform_));
    for (std::size_t index = 0; index < actions.size(); ++index) {
      menu.addItem(actionMenuItem(index, actions[index]));
    }
  }
  if (hidesConfigItem) return;
  MenuItem config(kMenuTitle, MenuCommand::kPresentConfig, "");
  config.image = platform_.mainBundle.imageNamed("MenuIcon");
  if (menu.title() != kMenuTitle) config.title = kCollapsedConfigTitle;
  menu.addItem(std::move(config));
}

MenuItem QuoxelSync::actionMenuItem(std::size_t index, const ActionModel& action) const {
  const MenuCommand command = action.actionType() == ActionType::application
                                  ? MenuCommand::kOpenApplication
                                  : MenuCommand::kOpenScript;
  MenuItem item(action.name, command, actionKeyEquivalent(index));
  // Menus are rebuilt on every request: decoded icons are reused rather than decoded again.
  item.image = nsImage(action, DecodedIconCache::of(platform_), platform_.mainBundle);
  item.tag = static_cast<std::int64_t>(index);
  item.action = MenuItemAction{action.uuid(), static_cast<std::int64_t>(action.actionType())};
  return item;
}

MenuItem QuoxelSync::addFolderMenuItem() const {
  MenuItem item(platform_.mainBundle.localizedString("add_current_folder"), MenuCommand::kAddFolder,
                "");
  item.image = platform_.mainBundle.imageNamed("AddFolderIcon");
  return item;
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
