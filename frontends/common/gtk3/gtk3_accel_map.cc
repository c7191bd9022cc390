/*
 * Finds which accelerator path holds a key by walking GTK's whole accel map with a callback that
 * fills in a KeyOwner.
 */
#include "frontends/common/gtk3/gtk3_accel_map.h"

namespace quoxel {
namespace {

struct KeyOwner {
  guint key;
  GdkModifierType modifiers;
  const char* ignoredPrefix;
  std::string path;  // "" while none is found
};

void findOwner(gpointer data, const gchar* path, guint key, GdkModifierType modifiers, gboolean) {
  auto* owner = static_cast<KeyOwner*>(data);
  // The walk can't be stopped early, so the empty-path test keeps the first match. Modifiers must
  // be equal: Ctrl+Shift+A doesn't match Ctrl+A.
  if (owner->path.empty() && key == owner->key && modifiers == owner->modifiers &&
      (owner->ignoredPrefix == nullptr || !g_str_has_prefix(path, owner->ignoredPrefix))) {
    owner->path = path;
  }
}

}  // namespace

std::string accelMapOwner(guint key, GdkModifierType modifiers, const char* ignoredPrefix) {
  KeyOwner owner{key, modifiers, ignoredPrefix, ""};
  gtk_accel_map_foreach_unfiltered(&owner, findOwner);
  return owner.path;
}

}  // namespace quoxel
