#ifndef QUOXEL_FRONTENDS_COMMON_MENU_PROVIDER_TYPE_H_
#define QUOXEL_FRONTENDS_COMMON_MENU_PROVIDER_TYPE_H_

#include <glib-object.h>

#include <memory>

#include "frontends/common/menu_tree.h"
#include "frontends/common/quoxel_core.h"

namespace quoxel {

// What a module tells the shared provider code about its file manager.
struct MenuProviderTraits {
  const char* typeName;              // the GType name of the module's provider
  GType menuProviderInterface;       // the file manager's menu provider interface
  GInterfaceInitFunc initInterface;  // fills in the interface's vfuncs
  // Tells the file manager that the items changed; null for one that asks before every menu.
  QuoxelCore::EmitItemsUpdated emitItemsUpdated;
  AlertPresenter* alerts;  // the toolkit's alert presenter; lives as long as the process
  bool showsIcons;         // whether the file manager shows icons in its menus
};

// What the module's provider type is registered with: a plain GObject subclass (`type`, parent
// G_TYPE_OBJECT) implementing the menu provider interface (`menuProvider`).
struct MenuProviderTypeInfo {
  GTypeInfo type;
  GInterfaceInfo menuProvider;
};

// Keeps `traits` for the module's provider type and returns what to register it with, for a
// file manager whose loader registers types through an object of its own. One per module.
MenuProviderTypeInfo menuProviderTypeInfo(const MenuProviderTraits& traits);

// Registers the module's provider type with `module` and returns it. One per module, called from
// the module's initialize function. Each provider instance starts the core and is refreshed when
// the settings change.
GType registerMenuProviderType(GTypeModule* module, const MenuProviderTraits& traits);

// The core of the module's process; null when it cannot be made (logged). Main thread.
QuoxelCore* providerCore();

// Keeps `activation` on the toolkit item `item` (released with it).
void attachActivation(GObject* item, std::shared_ptr<const Activation> activation);

// What attachActivation stored on `item`; null when nothing is stored.
const Activation* activationOf(GObject* item);

// Delivers the command stored on `item` by attachActivation; nothing when none is stored.
void activateItem(GObject* item);

// Makes the "activate" signal of every item of `itemType` call activateItem: one emission hook
// for the type, where a handler on each item would cost a closure and its release per item. Main
// thread; later calls for the same type do nothing.
void activateItemsOfType(GType itemType);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_MENU_PROVIDER_TYPE_H_
