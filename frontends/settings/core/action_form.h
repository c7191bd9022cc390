#ifndef QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_FORM_H_
#define QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_FORM_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/action_model.h"

namespace quoxel::settings {

// What the action editor offers for an action's conditions, its arguments and its submenu, below
// the widgets.

// The kinds of items an action can be limited to, each a fixed list of content types.
enum class ShowFor {
  anyItem,
  filesOnly,
  foldersOnly,
  images,
  audio,
  video,
  text,
  documents,  // PDF and office documents
  archives,
  otherTypes,  // the types given, none of the above
};

// Every choice, in the order the editor lists them.
std::span<const ShowFor> showForChoices();

// The content types `choice` stands for ("image/*" for images, "!inode/directory" for files
// only); empty for anyItem and otherTypes.
const std::vector<std::string>& showForTypes(ShowFor choice);

// The choice whose types are exactly `mimeTypes` (in any order), else otherTypes.
ShowFor showForOf(const std::vector<std::string>& mimeTypes);

// The entries of a list typed by a person: separated by commas or line breaks, each trimmed of
// spaces and tabs, empty ones left out ("image/*, !image/gif" -> {"image/*", "!image/gif"}).
std::vector<std::string> splitEntries(std::string_view text);
// The entries as splitEntries reads them back: ", " between them.
std::string joinEntries(const std::vector<std::string>& entries);

// How many items an action is for.
enum class ItemCount { any, exactlyOne, twoOrMore, range };

// The choice the bounds stand for: none -> any, 1..1 -> exactlyOne, 2.. -> twoOrMore, else range.
ItemCount itemCountOf(std::optional<std::int64_t> minItems, std::optional<std::int64_t> maxItems);

struct ItemBounds {
  std::optional<std::int64_t> minItems;
  std::optional<std::int64_t> maxItems;
  friend bool operator==(const ItemBounds&, const ItemBounds&) = default;
};

// The bounds of `count`; for a range, the whole numbers typed as the least and the most (empty:
// no bound). Nullopt when a bound typed is not a whole number from 0 on, or the least is above
// the most.
std::optional<ItemBounds> itemBoundsFor(ItemCount count, std::string_view least,
                                        std::string_view most);

// What the "Show for" group edits.
struct ConditionsForm {
  std::vector<std::string> mimeTypes;
  std::vector<std::string> patterns;
  ItemBounds bounds;
  std::vector<std::string> requiredPrograms;
};

// `kept` with the members the form edits replaced by `form`'s; the members the form does not
// show are kept. None when there were none and the form gives none.
std::optional<ActionConditions> conditionsWith(const std::optional<ActionConditions>& kept,
                                               const ConditionsForm& form);

// What to store for a member with named values whose absence means `standard` ("joined"), once
// `chosen` is picked: the stored value when it already means `chosen` (an absent one stays
// absent), else `chosen`.
std::optional<std::string> storedChoice(const std::optional<std::string>& stored,
                                        std::string_view chosen, std::string_view standard);

// Whether `tag` names a language as gettext's LANGUAGE and LC_MESSAGES do: letters first, then
// letters, digits, "_", "-", "." or "@" ("de", "pt_BR", "sr@latin").
bool isLanguageTag(std::string_view tag);

// What to store for an optional text member once `text` is typed: none for "" (a stored "" stays),
// else `text`.
std::optional<std::string> storedText(const std::optional<std::string>& stored,
                                      const std::string& text);

// What to store for an optional flag whose absence means false, once it is `set`: the stored
// value when it already says so, else `set`.
std::optional<bool> storedFlag(std::optional<bool> stored, bool set);

// One line saying what a script receives from the selection `paths` under `arguments`:
// `$1 = "/home/me/a b.txt /home/me/c.txt"` for joined.
std::string argumentsExample(ScriptArguments arguments, const std::vector<std::string>& paths);

// The submenus the actions use, each with the paths above it ("Images/Convert" gives "Images"
// and "Images/Convert"), in list order, once each.
std::vector<std::string> submenusInUse(const std::vector<ActionModel>& actions);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CORE_ACTION_FORM_H_
