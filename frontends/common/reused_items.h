#ifndef QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_
#define QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_

#include <glib-object.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/menu.h"
#include "frontends/common/menu_tree.h"

namespace quoxel {

// The toolkit items of a provider's last answer for one of its menus, given again to a request
// that would get equal ones: a file manager asks at every selection change or popup, mostly for
// the same menu, and building a thousand item objects each time is most of a menu's cost (and in
// Nemo, which keeps every item it was given, most of its memory). File managers only read, hold
// and activate the items they get, and an item acts on the context it is bound to.
//
// Most file managers may activate an item long after another request: an answer is given again
// only in an equal context. Nemo asks again, with the shown selection, right before it activates
// an item: there every item of the menu acts on the context of the latest request (one binding
// for all of them, answers old and new), which is then the shown selection, and an answer is
// given again in any context. Main thread.
class ReusedItems final {
 public:
  // Whether the items of the `kept` menu equal those `asked` would give.
  using SameItems = std::function<bool(const Menu& kept, const Menu& asked)>;

  // `rebinds`: whether the file manager asks again with the shown selection right before it
  // activates an item.
  explicit ReusedItems(bool rebinds) : rebinds_(rebinds) {}
  ReusedItems(const ReusedItems&) = delete;
  ReusedItems& operator=(const ReusedItems&) = delete;
  ~ReusedItems();

  // The binding for the items answering a request in `context`: the kept one when it is bound to
  // an equal context, or, where items are rebound, the one binding, bound to `context` now; else
  // a new one.
  std::shared_ptr<ContextBinding> bind(const MenuContext& context);

  // A new list holding a new reference to each kept item, when the kept answer was for `kind`,
  // is bound to `binding` and `sameItems` holds for its menu and `menu`; null otherwise (and when
  // the kept answer had no items).
  GList* reuse(MenuKind kind, const std::shared_ptr<ContextBinding>& binding, const Menu& menu,
               const SameItems& sameItems) const;

  // Keeps `list`, the toolkit items just built from `menu` for `kind` and bound to `binding`
  // (taking references of its own), in place of the answer kept before.
  void keep(MenuKind kind, std::shared_ptr<ContextBinding> binding,
            std::shared_ptr<const Menu> menu, GList* list);

 private:
  void release();

  const bool rebinds_;
  MenuKind kind_ = MenuKind::kContextualMenuForItems;
  std::shared_ptr<ContextBinding> binding_;  // shared with the kept items
  std::shared_ptr<const Menu> menu_;         // kept alive: its images stay the same objects
  std::vector<GObject*> objects_;            // references of our own
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_
