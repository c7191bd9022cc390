/*
 * Copies toolkit menu items into plain ReceivedItem trees, submenus depth first, and emits
 * "activate" on the object kept in each copy.
 */
#include "frontends/tests/file_manager_host.h"

namespace quoxel::testing {
namespace {

// g_object_get returns a newly allocated string, freed here once copied; a null property reads as
// "".
std::string stringProperty(GObject* object, const char* name) {
  gchar* value = nullptr;
  g_object_get(object, name, &value, nullptr);
  std::string text = value ? value : "";
  g_free(value);
  return text;
}

}  // namespace

ReceivedItem receiveItem(GObject* item, std::vector<GObject*> (*submenuItems)(GObject* menu)) {
  ReceivedItem received;
  received.name = stringProperty(item, "name");
  received.label = stringProperty(item, "label");
  // Thunar names the tip "tooltip".
  received.tip = stringProperty(
      item, g_object_class_find_property(G_OBJECT_GET_CLASS(item), "tip") ? "tip" : "tooltip");
  received.icon = stringProperty(item, "icon");
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(item), "separator")) {
    // g_object_get writes a gboolean, which is int-sized, so a bool cannot take its place.
    gboolean separator = FALSE;
    g_object_get(item, "separator", &separator, nullptr);
    received.separator = separator != FALSE;
  }
  // This reference of its own keeps the item alive after receiveList or the submenu loop below
  // drops theirs.
  received.object = std::shared_ptr<GObject>(G_OBJECT(g_object_ref(item)), g_object_unref);
  GObject* menu = nullptr;
  g_object_get(item, "menu", &menu, nullptr);
  if (menu != nullptr) {
    for (GObject* child : submenuItems(menu)) {
      received.children.push_back(receiveItem(child, submenuItems));
      g_object_unref(child);
    }
    // Reading an object property gave a new reference to the menu.
    g_object_unref(menu);
  }
  return received;
}

std::vector<ReceivedItem> receiveList(GList* items,
                                      std::vector<GObject*> (*submenuItems)(GObject* menu)) {
  std::vector<ReceivedItem> received;
  for (GList* node = items; node != nullptr; node = node->next) {
    received.push_back(receiveItem(G_OBJECT(node->data), submenuItems));
  }
  g_list_free_full(items, g_object_unref);
  return received;
}

void activate(const ReceivedItem& item) {
  // An empty stillOffered means no check, so the item is activated.
  if (item.stillOffered && !item.stillOffered()) return;
  g_signal_emit_by_name(item.object.get(), "activate");
}

}  // namespace quoxel::testing
