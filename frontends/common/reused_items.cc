/*
 * Holds the item objects of the last answer and gives them out again in new lists. A request takes
 * its binding from bind, offers it to reuse, and hands newly built items to keep when reuse gives
 * null. The binding's address ties these steps together.
 */
#include "frontends/common/reused_items.h"

namespace quoxel {

ReusedItems::~ReusedItems() { release(); }

std::shared_ptr<ContextBinding> ReusedItems::bind(const MenuContext& context) {
  if (binding_ && (rebinds_ || *binding_->context == context)) {
    if (*binding_->context != context) {
      // The kept items share this binding object, so changing the context inside it moves them all
      // at once.
      binding_->context = std::make_shared<const MenuContext>(context);
    }
    return binding_;
  }
  return std::make_shared<ContextBinding>(
      ContextBinding{std::make_shared<const MenuContext>(context)});
}

GList* ReusedItems::reuse(MenuKind kind, const std::shared_ptr<ContextBinding>& binding,
                          const Menu& menu, const SameItems& sameItems) const {
  // The empty check comes first because menu_ is null until keep has run.
  if (objects_.empty() || kind != kind_ || binding != binding_ || !sameItems(*menu_, menu)) {
    return nullptr;
  }
  GList* list = nullptr;
  // Walking backwards while prepending keeps the order: A, B comes out as A, B.
  for (auto object = objects_.rbegin(); object != objects_.rend(); ++object) {
    list = g_list_prepend(list, g_object_ref(*object));
  }
  return list;
}

void ReusedItems::keep(MenuKind kind, std::shared_ptr<ContextBinding> binding,
                       std::shared_ptr<const Menu> menu, GList* list) {
  release();
  kind_ = kind;
  binding_ = std::move(binding);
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
