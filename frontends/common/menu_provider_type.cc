/*
 * Ties a module's provider type and its menu items to the one core of the process. Registration
 * stores the module's traits first, because providerCore reads them whenever a provider instance
 * is made or an item is activated, and gives null until they are set. A command travels on the
 * toolkit item itself: attachActivation stores it there, and the "activate" hook reads it back and
 * hands it to the core.
 */
#include "frontends/common/menu_provider_type.h"

#include <algorithm>
#include <vector>

namespace quoxel {
namespace {

GQuark activationKey() {
  static const GQuark key = g_quark_from_static_string("quoxel-activation");
  return key;
}

MenuProviderTraits traits_;

void initInstance(GTypeInstance* instance, gpointer) {
  // Asked for even when there is no signal to emit, since the first call creates the core.
  QuoxelCore* core = providerCore();
  if (core != nullptr && traits_.emitItemsUpdated != nullptr) {
    core->watchProvider(G_OBJECT(instance), traits_.emitItemsUpdated);
  }
}

void deleteActivation(gpointer data) {
  delete static_cast<std::shared_ptr<const Activation>*>(data);
}

gboolean onActivate(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0])) {
    activateItem(G_OBJECT(g_value_get_object(&values[0])));
  }
  return TRUE;  // stays for the next activation
}

}  // namespace

MenuProviderTypeInfo menuProviderTypeInfo(const MenuProviderTraits& traits) {
  traits_ = traits;
  return {
      {sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(GObject), 0,
       initInstance, nullptr},
      {traits.initInterface, nullptr, nullptr},
  };
}

GType registerMenuProviderType(GTypeModule* module, const MenuProviderTraits& traits) {
  const MenuProviderTypeInfo info = menuProviderTypeInfo(traits);
  GType type = g_type_module_register_type(module, G_TYPE_OBJECT, traits.typeName, &info.type,
                                           GTypeFlags(0));
  g_type_module_add_interface(module, type, traits.menuProviderInterface, &info.menuProvider);
  return type;
}

QuoxelCore* providerCore() {
  if (traits_.alerts == nullptr) return nullptr;
  return QuoxelCore::shared(*traits_.alerts, traits_.showsIcons);
}

void attachActivation(GObject* item, std::shared_ptr<const Activation> activation) {
  // Attaching again replaces the stored pointer and releases the earlier one through
  // deleteActivation.
  g_object_set_qdata_full(item, activationKey(),
                          new std::shared_ptr<const Activation>(std::move(activation)),
                          deleteActivation);
}

const Activation* activationOf(GObject* item) {
  auto* activation =
      static_cast<std::shared_ptr<const Activation>*>(g_object_get_qdata(item, activationKey()));
  return activation != nullptr ? activation->get() : nullptr;
}

void activateItem(GObject* item) {
  const Activation* activation = activationOf(item);
  if (activation == nullptr) return;
  if (QuoxelCore* core = providerCore()) core->activate(*activation);
}

void activateItemsOfType(GType itemType) {
  // A second hook on the same signal would run each command twice.
  static std::vector<GType> hooked;  // a module builds items of one type
  if (std::find(hooked.begin(), hooked.end(), itemType) != hooked.end()) return;
  // The hook belongs to the signal, so it also fires for other types that inherit it; activateItem
  // passes over items that carry no activation.
  g_signal_add_emission_hook(g_signal_lookup("activate", itemType), 0, onActivate, nullptr,
                             nullptr);
  hooked.push_back(itemType);
}

}  // namespace quoxel
