#ifndef QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_
#define QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_

#include <glib-object.h>

#include <functional>
#include <memory>
#include <vector>

#include "frontends/common/menu_tree.h"
#include "platform/menu.h"

namespace quoxel {

// The toolkit items of a provider's last answer for one of its menus, given again to a request
// that would get equal ones: a file manager asks at every selection change or popup, mostly for
// the same menu, and building a thousand item objects each time is most of a menu's cost. File
// managers only read, hold and activate the items they get, and an item acts on the context it
// was built for, so only a request of the same kind, in an equal context, for a menu that gives
// equal items gets them again. Main thread.
class ReusedItems final {
 public:
  // Whether the items of the `kept` menu equal those `asked` would give.
  using SameItems = std::function<bool(const Menu& kept, const Menu& asked)>;

  ReusedItems() = default;
  ReusedItems(const ReusedItems&) = delete;
  ReusedItems& operator=(const ReusedItems&) = delete;
  ~ReusedItems();

  // A new list holding a new reference to each kept item, when the kept answer was for `kind` in
  // an equal `context` and `sameItems` holds for its menu and `menu`; null otherwise (and when
  // the kept answer had no items).
  GList* reuse(MenuKind kind, const MenuContext& context, const Menu& menu,
               const SameItems& sameItems) const;

  // Keeps `list`, the toolkit items just built from `menu` for `kind` in `context` (taking
  // references of its own), in place of the answer kept before.
  void keep(MenuKind kind, MenuContext context, std::shared_ptr<const Menu> menu, GList* list);

 private:
  void release();

  MenuKind kind_ = MenuKind::kContextualMenuForItems;
  MenuContext context_;
  std::shared_ptr<const Menu> menu_;  // kept alive: its images stay the same objects
  std::vector<GObject*> objects_;     // references of our own
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_REUSED_ITEMS_H_
