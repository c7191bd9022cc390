/*
 * Renders a menu in two forms: JSON for programs and an indented text tree for people. menuJSON
 * calls itself for submenus and describes each image through imageJSON. menuText writes the title
 * line and leaves the rest to appendItems, which recurses likewise but appends to one shared
 * string. imageText and imageJSON test an image's sources in the same order (name, icon name,
 * file, then size), so both forms agree on where an image came from.
 */
#include "frontends/cli/menu_json.h"

#include <algorithm>
#include <sstream>

namespace quoxel::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string imageText(const std::optional<Image>& image) {
  if (!image) return "none";
  if (!image->name.empty()) return image->name;
  if (!image->iconName.empty()) return "theme icon " + image->iconName;
  if (!image->file.empty()) return image->file;
  std::ostringstream size;
  size << image->size.width << "x" << image->size.height;
  return size.str();
}

std::string commandOrNone(MenuCommand command) {
  const std::string_view name = menuCommandName(command);
  return name.empty() ? "no command" : std::string(name);
}

// `parent` is what `menu --choose` takes for the item that holds `menu` ("" for the menu
// itself); each item shows what it takes for the item, "I" or "I/J", where it can be chosen.
void appendItems(const Menu& menu, int depth, const std::string& parent, std::string& out) {
  for (std::size_t i = 0; i < menu.items().size(); ++i) {
    const MenuItem& item = menu.items()[i];
    const std::string choice =
        parent.empty() ? std::to_string(i) : parent + "/" + std::to_string(i);
    // Only two levels get a label: "3" and "3/0" have one, while "3/0/2" holds two slashes and is
    // listed without it.
    const bool choosable = std::count(choice.begin(), choice.end(), '/') <= 1;
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.isSeparatorItem) {
      out += indent + "----\n";
      continue;
    }
    out += indent + (choosable ? "[" + choice + "] " : "") + item.title + "  (" +
           commandOrNone(item.command);
    if (!item.keyEquivalent.empty()) out += ", key " + item.keyEquivalent;
    out += ", tag " + std::to_string(item.tag) + ", image " + imageText(item.image) + ")";
    if (!item.description.empty()) out += "  " + item.description;
    out += "\n";
    if (item.submenu) {
      out += std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') + "submenu \"" +
             item.submenu->title() + "\"\n";
      // The submenu's title line is one step deeper than its item, and its items are one step
      // deeper again: for an item at depth 1 with 2 spaces, the title gets 4 and the items 6.
      appendItems(*item.submenu, depth + 2, choice, out);
    }
  }
}

}  // namespace

Json imageJSON(const std::optional<Image>& image) {
  if (!image) return nullptr;
  if (!image->name.empty()) return Json{{"name", image->name}};
  if (!image->iconName.empty()) return Json{{"iconName", image->iconName}, {"file", image->file}};
  if (!image->file.empty()) return Json{{"file", image->file}};
  return Json{{"width", image->size.width}, {"height", image->size.height}};
}

Json menuJSON(const Menu& menu) {
  Json items = Json::array();
  for (const MenuItem& item : menu.items()) {
    const std::string_view command = menuCommandName(item.command);
    // ordered_json keeps keys in the order they are given here, so reordering these entries
    // changes the printed text.
    items.push_back(
        Json{{"title", item.title},
             {"command", command.empty() ? Json(nullptr) : Json(command)},
             {"keyEquivalent", item.keyEquivalent},
             {"description", item.description.empty() ? Json(nullptr) : Json(item.description)},
             {"tag", item.tag},
             {"image", imageJSON(item.image)},
             {"submenu", item.submenu ? menuJSON(*item.submenu) : Json(nullptr)},
             {"isSeparatorItem", item.isSeparatorItem}});
  }
  return Json{{"title", menu.title()},
              {"showsStateColumn", menu.showsStateColumn()},
              {"items", std::move(items)}};
}

std::string menuText(const Menu& menu) {
  std::string out = menu.title() + (menu.showsStateColumn() ? "" : "  (no state column)") + "\n";
  appendItems(menu, 1, "", out);
  return out;
}

}  // namespace quoxel::cli
