/*
 * Turns a menu into the neutral item tree, and tells whether two menus would give equal trees
 * without building either. The builder recurses into submenus, handing down the path of positions,
 * and every activation of a tree shares one binding, so rebinding it moves them all at once. The
 * comparison walks both menus in step; a menu field that build starts to use needs a check in
 * sameItems too, or differing menus would pass as equal.
 */
#include "frontends/common/menu_tree.h"

#include <algorithm>
#include <cctype>

namespace quoxel {
namespace {

char placeLetter(MenuPlace place) {
  switch (place) {
    case MenuPlace::kFile:
      return 'f';
    case MenuPlace::kBackground:
      return 'b';
    case MenuPlace::kToolbar:
      return 't';
  }
  return 'f';
}

struct TreeBuilder {
  char place;
  std::shared_ptr<ContextBinding> binding;
  // Borrowed from frontendItems' caller, so a builder must not outlive that call.
  const IconResolver& icons;

  std::vector<FrontendItem> build(const Menu& menu, const std::string& parentPath) const {
    std::vector<FrontendItem> items;
    items.reserve(menu.items().size());
    for (std::size_t index = 0; index < menu.items().size(); ++index) {
      const MenuItem& source = menu.items()[index];
      // Position 2 inside the submenu at position 0 gets parentPath "0" and so "0.2"; an empty
      // parentPath marks the top level.
      std::string path =
          parentPath.empty() ? std::to_string(index) : parentPath + "." + std::to_string(index);
      FrontendItem item;
      item.name = std::string("Qx") + place + (source.submenu ? "m" : "") + path;
      item.label = mnemonicLabel(source.title, source.keyEquivalent);
      item.tip = !source.description.empty() ? source.description
                 : !source.title.empty()     ? source.title
                                             : std::string("Quoxel");
      if (source.image && icons) item.icon = icons(*source.image);
      if (source.command != MenuCommand::kNone) {
        // Holds a copy of the item, so it stays usable after the menu is gone.
        item.activation = std::make_shared<const Activation>(Activation{binding, source});
      }
      if (source.submenu) item.children = build(*source.submenu, path);
      items.push_back(std::move(item));
    }
    return items;
  }
};

bool sameImages(const std::optional<Image>& a, const std::optional<Image>& b,
                const SameIcon& sameIcon) {
  if (!sameIcon) return true;  // no icons at all
  // An image against none counts as different, even if that image would resolve to no icon.
  if (!a || !b) return !a && !b;
  return sameIcon(*a, *b);
}

// The image and the submenu are compared as they show; an activation needs only the rest.
bool sameItems(const MenuItem& a, const MenuItem& b, const SameIcon& sameIcon) {
  if (a.title != b.title || a.description != b.description || a.command != b.command ||
      a.keyEquivalent != b.keyEquivalent || a.tag != b.tag || a.action != b.action ||
      !sameImages(a.image, b.image, sameIcon)) {
    return false;
  }
  if (!a.submenu || !b.submenu) return !a.submenu && !b.submenu;
  return sameFrontendItems(*a.submenu, *b.submenu, sameIcon);
}

}  // namespace

bool sameFrontendItems(const Menu& a, const Menu& b, const SameIcon& sameIcon) {
  // Given both ends, std::equal returns false for menus of different lengths instead of reading
  // past the shorter.
  return std::equal(
      a.items().begin(), a.items().end(), b.items().begin(), b.items().end(),
      [&sameIcon](const MenuItem& x, const MenuItem& y) { return sameItems(x, y, sameIcon); });
}

std::vector<FrontendItem> frontendItems(const Menu& menu, MenuPlace place,
                                        std::shared_ptr<ContextBinding> binding,
                                        const IconResolver& icons) {
  return TreeBuilder{placeLetter(place), std::move(binding), icons}.build(menu, "");
}

std::string escapeMnemonics(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    escaped += c;
    if (c == '_') escaped += '_';
  }
  return escaped;
}

std::string mnemonicLabel(std::string_view title, std::string_view keyEquivalent) {
  std::string label = escapeMnemonics(title);
  // Title "a_b" with key "c" gives "_c a__b". The size counts bytes, so a key outside ASCII, two
  // or more bytes in UTF-8, gets no mnemonic. The cast keeps isalnum defined for bytes above 127.
  if (keyEquivalent.size() == 1 && std::isalnum(static_cast<unsigned char>(keyEquivalent[0]))) {
    return "_" + std::string(keyEquivalent) + " " + label;
  }
  return label;
}

}  // namespace quoxel
