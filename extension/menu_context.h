#ifndef QUOXEL_EXTENSION_MENU_CONTEXT_H_
#define QUOXEL_EXTENSION_MENU_CONTEXT_H_

#include <optional>
#include <string>
#include <vector>

#include "base/url.h"

namespace quoxel {

// What a menu is asked for, as the host tells it: the selected items in host order (nullopt when
// the host reports none), the folder the menu concerns (nullopt when none), and the content types
// the host knows of the selected items, in their order ("" for one it does not know; empty when
// it tells none). A menu is built for one context, and its items act on that same context when
// chosen, whatever the host's selection is by then.
struct MenuContext {
  std::optional<std::vector<Url>> selectedItemURLs;
  std::optional<Url> targetedURL;
  std::vector<std::string> contentTypes;

  friend bool operator==(const MenuContext&, const MenuContext&) = default;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_MENU_CONTEXT_H_
