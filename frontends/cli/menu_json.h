#ifndef QUOXEL_FRONTENDS_CLI_MENU_JSON_H_
#define QUOXEL_FRONTENDS_CLI_MENU_JSON_H_

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/image.h"
#include "base/menu.h"

namespace quoxel::cli {

// The menu as JSON: {"title", "showsStateColumn", "items": [{"title", "command" (the command's
// name or null), "keyEquivalent", "description" (or null), "tag", "image", "submenu" (a menu or
// null), "isSeparatorItem" (a separator line: no title, no command, not to be chosen)}]}.
nlohmann::ordered_json menuJSON(const Menu& menu);

// Where an image came from: {"name": resource} for a named image, else {"iconName", "file"} for
// an icon of the icon theme (the file managers get its name), else {"file": path} for an image
// read from a file, else {"width", "height"} in points for decoded bytes; null for none.
nlohmann::ordered_json imageJSON(const std::optional<Image>& image);

// The menu as an indented tree, one item per line, for people; each item that `menu --choose`
// can reach begins with what it takes for it, "[I]" or "[I/J]" (counting from 0); a separator
// is a line "----" (it takes its place in the count).
std::string menuText(const Menu& menu);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_MENU_JSON_H_
