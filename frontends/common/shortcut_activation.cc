/*
 * Lists the accelerators to bind from the stored actions, and turns a pressed shortcut into an
 * activation by searching the menu built for the current context. Both sides parse the stored
 * text, so spelling does not matter when shortcuts are compared.
 */
#include "frontends/common/shortcut_activation.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "model/shared_setting.h"

namespace quoxel {
namespace {

// The item of the action `shortcut` belongs to in `menu` or its submenus; null when none shows.
const MenuItem* itemWithShortcut(const Menu& menu, const KeyboardShortcut& shortcut) {
  for (const MenuItem& item : menu.items()) {
    // An item with a submenu is only searched through, never matched itself.
    if (item.submenu) {
      if (const MenuItem* found = itemWithShortcut(*item.submenu, shortcut)) return found;
      continue;
    }
    if (!item.action || item.shortcut.empty()) continue;
    Result<KeyboardShortcut> own = parseKeyboardShortcut(item.shortcut);
    if (own.ok() && own.value() == shortcut) return &item;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> storedShortcuts(QuoxelCore& core) {
  std::vector<std::string> accelerators;
  for (const ActionModel& action : SharedSettings::of(core.platform()).actions().value()) {
    if (!action.isEnabled || !action.shortcut) continue;
    Result<KeyboardShortcut> shortcut = parseKeyboardShortcut(*action.shortcut);
    if (!shortcut.ok()) continue;
    std::string accelerator = gtkAcceleratorText(shortcut.value());
    // Compared after conversion: two spellings of one shortcut give a single entry.
    if (std::find(accelerators.begin(), accelerators.end(), accelerator) == accelerators.end()) {
      accelerators.push_back(std::move(accelerator));
    }
  }
  return accelerators;
}

bool runShortcut(QuoxelCore& core, MenuKind kind, const MenuContext& context,
                 const KeyboardShortcut& shortcut) {
  // Held until the end, since `item` points into this menu or a submenu of it.
  std::shared_ptr<const Menu> menu = core.menu(kind, context);
  const MenuItem* item = menu ? itemWithShortcut(*menu, shortcut) : nullptr;
  // No menu and no matching item both end here, with nothing activated.
  if (item == nullptr) return false;
  auto binding = std::make_shared<ContextBinding>(
      ContextBinding{std::make_shared<const MenuContext>(context)});
  core.activate(Activation{std::move(binding), *item});
  // True means the item was handed to activate, whose outcome arrives later.
  return true;
}

}  // namespace quoxel
