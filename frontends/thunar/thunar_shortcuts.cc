/*
 * Gives each answered menu item's shortcut to GTK's accel map, under a path made from the item's
 * name. bindItem turns the shortcut into a GTK key, drops it if the key already has an owner, and
 * lets setKey write the result. keyedPaths carries over from one answer to the next, so a later
 * answer can clear a key that an earlier one set.
 */
#include "frontends/thunar/thunar_shortcuts.h"

#include <gtk/gtk.h>

#include <set>
#include <string>

#include "frontends/common/gtk3/gtk3_accel_map.h"
#include "frontends/common/menu_provider_type.h"
#include "model/keyboard_shortcut.h"

namespace quoxel {
namespace {

constexpr char kPathPrefix[] = "<Actions>/ThunarActions/";
constexpr char kOurPathPrefix[] = "<Actions>/ThunarActions/Qx";

// The paths given a key by the answers so far.
std::set<std::string>& keyedPaths() {
  static auto* paths = new std::set<std::string>;  // the module stays loaded
  return *paths;
}

void setKey(const std::string& path, guint key, GdkModifierType modifiers) {
  GtkAccelKey current;
  if (!gtk_accel_map_lookup_entry(path.c_str(), &current)) {
    // Adding has no effect on a path already in the map, so an existing entry must be changed
    // instead. The FALSE below keeps GTK from deleting another path's accelerator on a conflict.
    gtk_accel_map_add_entry(path.c_str(), key, modifiers);
  } else if (current.accel_key != key || current.accel_mods != modifiers) {
    gtk_accel_map_change_entry(path.c_str(), key, modifiers, FALSE);
  }
}

void bindItem(GObject* item) {
  char* name = nullptr;
  g_object_get(item, "name", &name, nullptr);
  const std::string path = std::string(kPathPrefix) + (name ? name : "");
  g_free(name);
  const Activation* activation = activationOf(item);
  Result<KeyboardShortcut> shortcut =
      parseKeyboardShortcut(activation ? activation->item.shortcut : "");
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
  if (shortcut.ok()) {
    gtk_accelerator_parse(gtkAcceleratorText(shortcut.value()).c_str(), &key, &modifiers);
  }
  if (key != 0) {
    if (std::string own = accelMapOwner(key, modifiers, kOurPathPrefix); !own.empty()) {
      static std::set<std::string>* told = new std::set<std::string>;
      // Items are bound again with every answer; the set limits the warning to one per shortcut
      // text.
      if (told->insert(activation->item.shortcut).second) {
        g_warning("quoxel: the shortcut %s is Thunar's own (%s): it stays Thunar's",
                  activation->item.shortcut.c_str(), own.c_str());
      }
      key = 0;
      modifiers = GdkModifierType(0);
    }
  }
  // A path that never had a key gets no empty entry. One keyed by an earlier answer goes on:
  // setKey writes 0, the path is erased, and the next keyless answer returns here.
  if (key == 0 && keyedPaths().count(path) == 0) return;
  setKey(path, key, modifiers);
  if (key != 0) {
    keyedPaths().insert(path);
  } else {
    keyedPaths().erase(path);
  }
}

}  // namespace

GList* bindThunarShortcuts(GList* items) {
  for (GList* node = items; node != nullptr; node = node->next) bindItem(G_OBJECT(node->data));
  return items;
}

}  // namespace quoxel
