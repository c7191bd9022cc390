#ifndef QUOXEL_FRONTENDS_COMMON_TOOLKIT_ITEMS_H_
#define QUOXEL_FRONTENDS_COMMON_TOOLKIT_ITEMS_H_

#include <glib-object.h>

#include <array>
#include <optional>
#include <vector>

#include "frontends/common/dialog_parent.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/menu_tree.h"
#include "frontends/common/reused_items.h"

namespace quoxel {

// Turns a neutral item tree into a file manager's menu items. `Toolkit` names the file manager's
// types and calls:
//   using Item = ...; using Menu = ...;
//   static Item* newItem(const char* name, const char* label, const char* tip, const char* icon);
//   static Menu* newMenu();
//   static void append(Menu*, Item*);          // the menu takes its own reference
//   static void setSubmenu(Item*, Menu*);      // the item takes its own reference
//   // Whether the file manager asks again with the shown selection right before it activates an
//   // item (then the items of one answer are given again for other selections, rebound).
//   static constexpr bool kAsksBeforeActivating;
//   // Only for a file manager whose menus have separators (the others get none):
//   static Item* newSeparator(const char* name);
template <typename Toolkit>
struct ToolkitItems {
  // What a provider returns for the menu of `kind` in `context`, asked by the file manager's
  // `window` (null when unknown): nothing without a context (a remote location) or a core. The
  // items of the place's last answer when this one would be equal.
  static GList* forMenu(MenuKind kind, MenuPlace place, const std::optional<MenuContext>& context,
                        GObject* window) {
    rememberDialogParent(window);
    if (!context) return nullptr;
    QuoxelCore* core = providerCore();
    if (core == nullptr) return nullptr;
    std::shared_ptr<const Menu> menu = core->menu(kind, *context);
    if (!menu) return nullptr;
    ReusedItems& reused = reusedItems(place);
    std::shared_ptr<ContextBinding> binding = reused.bind(*context);
    GList* again = reused.reuse(kind, binding, *menu, [core](const Menu& kept, const Menu& asked) {
      return core->sameItems(kept, asked);
    });
    if (again != nullptr) return again;
    GList* built = list(core->menuItems(*menu, place, binding));
    reused.keep(kind, std::move(binding), std::move(menu), built);
    return built;
  }

  // A new list of new items (the caller owns both, as menu providers return them).
  static GList* list(const std::vector<FrontendItem>& items) {
    GList* list = nullptr;
    for (const FrontendItem& item : items) {
      if (shows(item)) list = g_list_prepend(list, build(item));
    }
    return g_list_reverse(list);
  }

  // A new item for `source` (which shows()), its submenu built in and its command stored on it.
  static typename Toolkit::Item* build(const FrontendItem& source) {
    if constexpr (kHasSeparators) {
      if (source.separator) return Toolkit::newSeparator(source.name.c_str());
    }
    typename Toolkit::Item* item =
        Toolkit::newItem(source.name.c_str(), source.label.c_str(), source.tip.c_str(),
                         source.icon.empty() ? nullptr : source.icon.c_str());
    if (source.activation) {
      attachActivation(G_OBJECT(item), source.activation);
      activateItemsOfType(G_OBJECT_TYPE(item));
    }
    if (!source.children.empty()) {
      typename Toolkit::Menu* menu = Toolkit::newMenu();
      for (const FrontendItem& child : source.children) {
        if (!shows(child)) continue;
        typename Toolkit::Item* built = build(child);
        Toolkit::append(menu, built);
        if (menusHoldItemsForever()) g_object_weak_ref(G_OBJECT(menu), dropItem, built);
        g_object_unref(built);
      }
      Toolkit::setSubmenu(item, menu);
      g_object_unref(menu);
    }
    return item;
  }

 private:
  static constexpr bool kHasSeparators = requires { Toolkit::newSeparator(""); };

  // Whether the file manager's menus can show `item`.
  static bool shows(const FrontendItem& item) { return kHasSeparators || !item.separator; }

  // Whether the file manager's menus never give back the reference they take to each item
  // appended (Nautilus', Caja's and Thunar's free only their list): then the menu's end gives it
  // back for them, or each submenu's items and the selection they act on would stay for the life
  // of the file manager. Found out by trying once, so that a release that mends it is not given
  // an item back twice.
  static bool menusHoldItemsForever() {
    static const bool holds = [] {
      typename Toolkit::Item* item = Toolkit::newItem("probe", "", "", nullptr);
      bool gone = false;
      g_object_weak_ref(G_OBJECT(item), markGone, &gone);
      typename Toolkit::Menu* menu = Toolkit::newMenu();
      Toolkit::append(menu, item);
      g_object_unref(menu);
      g_object_unref(item);
      if (gone) return false;
      g_object_weak_unref(G_OBJECT(item), markGone, &gone);
      g_object_unref(item);
      return true;
    }();
    return holds;
  }
  static void markGone(gpointer gone, GObject*) { *static_cast<bool*>(gone) = true; }
  static void dropItem(gpointer item, GObject*) { g_object_unref(item); }

  // One per place: a file manager asks for its file and background menus in turn.
  static ReusedItems& reusedItems(MenuPlace place) {
    // Never destroyed: the module stays loaded until the process exits.
    static auto* reused = new std::array<ReusedItems, kMenuPlaces>{
        ReusedItems(Toolkit::kAsksBeforeActivating), ReusedItems(Toolkit::kAsksBeforeActivating),
        ReusedItems(Toolkit::kAsksBeforeActivating)};
    return (*reused)[static_cast<int>(place)];
  }
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_TOOLKIT_ITEMS_H_
