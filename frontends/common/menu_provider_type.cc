/*
 * Describes the provider GObject type from a module's traits and links menu items to the core. The
 * traits sit in one global that initInstance and providerCore read, so they must be stored before
 * the first instance is made. Activations travel on the items as object data, from
 * attachActivation to activateItem.
 */
#include "frontends/common/menu_provider_type.h"

namespace quoxel {
namespace {

constexpr char kActivationKey[] = "quoxel-activation";

MenuProviderTraits traits_;

void initInstance(GTypeInstance* instance, gpointer) {
  // Requested even when emitItemsUpdated is null, so that creating an instance starts the core in
  // either case.
  QuoxelCore* core = providerCore();
  if (core != nullptr && traits_.emitItemsUpdated != nullptr) {
    core->watchProvider(G_OBJECT(instance), traits_.emitItemsUpdated);
  }
}

void deleteActivation(gpointer data) {
  delete static_cast<std::shared_ptr<const Activation>*>(data);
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
  // Null alerts, as before any traits are stored, means there is nothing to make a core with.
  if (traits_.alerts == nullptr) return nullptr;
  return QuoxelCore::shared(*traits_.alerts, traits_.showsIcons);
}

void attachActivation(GObject* item, std::shared_ptr<const Activation> activation) {
  // Object data is a bare pointer, so the shared_ptr is boxed on the heap; GObject calls
  // deleteActivation when the item is finalized or the key is set again.
  g_object_set_data_full(item, kActivationKey,
                         new std::shared_ptr<const Activation>(std::move(activation)),
                         deleteActivation);
}

void activateItem(GObject* item) {
  auto* activation =
      static_cast<std::shared_ptr<const Activation>*>(g_object_get_data(item, kActivationKey));
  if (activation == nullptr || !*activation) return;
  if (QuoxelCore* core = providerCore()) core->activate(**activation);
}

}  // namespace quoxel
