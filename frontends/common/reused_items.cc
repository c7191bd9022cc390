/*
 * Holds one answer at a time through references of its own and gives it out again, as a fresh
 * list, while kind, context and menu all match.
 */
#include "frontends/common/reused_items.h"

namespace quoxel {

ReusedItems::~ReusedItems() { release(); }

GList* ReusedItems::reuse(MenuKind kind, const MenuContext& context, const Menu& menu,
                          const SameItems& sameItems) const {
  if (objects_.empty() || kind != kind_ || context != context_ || !sameItems(*menu_, menu)) {
    return nullptr;
  }
  GList* list = nullptr;
  // Goes backwards because each prepend puts its object in front: the list ends up in the kept
  // order without a walk to its tail.
  for (auto object = objects_.rbegin(); object != objects_.rend(); ++object) {
    list = g_list_prepend(list, g_object_ref(*object));
  }
  return list;
}

void ReusedItems::keep(MenuKind kind, MenuContext context, std::shared_ptr<const Menu> menu,
                       GList* list) {
  release();
  kind_ = kind;
  context_ = std::move(context);
  menu_ = std::move(menu);
  for (GList* node = list; node != nullptr; node = node->next) {
    objects_.push_back(G_OBJECT(g_object_ref(node->data)));
  }
}

void ReusedItems::release() {
  for (GObject* object : objects_) g_object_unref(object);
  objects_.clear();
}

}  // namespace quoxel
