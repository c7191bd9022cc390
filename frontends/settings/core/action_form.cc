#include "frontends/settings/core/action_form.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace quoxel::settings {
namespace {

constexpr std::array kShowForChoices = {
    ShowFor::anyItem,  ShowFor::filesOnly,  ShowFor::foldersOnly, ShowFor::images,
    ShowFor::audio,    ShowFor::video,      ShowFor::text,        ShowFor::documents,
    ShowFor::archives, ShowFor::otherTypes,
};

std::vector<std::string> sorted(std::vector<std::string> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A bound typed by a person: empty for none, else a whole number from 0 on.
std::optional<std::optional<std::int64_t>> boundFrom(std::string_view text) {
  const std::vector<std::string> entries = splitEntries(text);
  if (entries.empty()) return std::optional<std::int64_t>();
  if (entries.size() > 1) return std::nullopt;
  const std::string& digits = entries.front();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) {
    return std::nullopt;
  }
  return std::optional<std::int64_t>(value);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string joinedPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : " ") + path;
  return joined;
}

}  // namespace

std::span<const ShowFor> showForChoices() { return kShowForChoices; }

const std::vector<std::string>& showForTypes(ShowFor choice) {
  static const std::vector<std::string> kNone;
  static const std::vector<std::string> kFiles = {"!inode/directory"};
  static const std::vector<std::string> kFolders = {"inode/directory"};
  static const std::vector<std::string> kImages = {"image/*"};
  static const std::vector<std::string> kAudio = {"audio/*"};
  static const std::vector<std::string> kVideo = {"video/*"};
  static const std::vector<std::string> kText = {"text/*"};
  static const std::vector<std::string> kDocuments = {
      "application/pdf",
      "application/rtf",
      "application/msword",
      "application/vnd.ms-excel",
      "application/vnd.ms-powerpoint",
      "application/vnd.oasis.opendocument.text",
      "application/vnd.oasis.opendocument.spreadsheet",
      "application/vnd.oasis.opendocument.presentation",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
      "application/vnd.openxmlformats-officedocument.presentationml.presentation",
  };
  static const std::vector<std::string> kArchives = {
      "application/zip",
      "application/x-tar",
      "application/gzip",
      "application/x-bzip2",
      "application/x-xz",
      "application/zstd",
      "application/x-7z-compressed",
      "application/vnd.rar",
      "application/x-compressed-tar",
      "application/x-bzip-compressed-tar",
      "application/x-xz-compressed-tar",
  };
  switch (choice) {
    case ShowFor::filesOnly:
      return kFiles;
    case ShowFor::foldersOnly:
      return kFolders;
    case ShowFor::images:
      return kImages;
    case ShowFor::audio:
      return kAudio;
    case ShowFor::video:
      return kVideo;
    case ShowFor::text:
      return kText;
    case ShowFor::documents:
      return kDocuments;
    case ShowFor::archives:
      return kArchives;
    case ShowFor::anyItem:
    case ShowFor::otherTypes:
      break;
  }
  return kNone;
}

ShowFor showForOf(const std::vector<std::string>& mimeTypes) {
  const std::vector<std::string> wanted = sorted(mimeTypes);
  for (ShowFor choice : kShowForChoices) {
    if (choice != ShowFor::otherTypes && sorted(showForTypes(choice)) == wanted) return choice;
  }
  return ShowFor::otherTypes;
}

std::vector<std::string> splitEntries(std::string_view text) {
  std::vector<std::string> entries;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of(",\n"), text.size());
    std::string_view entry = text.substr(0, end);
    const std::size_t first = entry.find_first_not_of(" \t\r");
    if (first != std::string_view::npos) {
      entry = entry.substr(first, entry.find_last_not_of(" \t\r") - first + 1);
      entries.emplace_back(entry);
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return entries;
}

std::string joinEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += (text.empty() ? "" : ", ") + entry;
  return text;
}

ItemCount itemCountOf(std::optional<std::int64_t> minItems, std::optional<std::int64_t> maxItems) {
  if (!minItems && !maxItems) return ItemCount::any;
  if (minItems == 1 && maxItems == 1) return ItemCount::exactlyOne;
  if (minItems == 2 && !maxItems) return ItemCount::twoOrMore;
  return ItemCount::range;
}

std::optional<ItemBounds> itemBoundsFor(ItemCount count, std::string_view least,
                                        std::string_view most) {
  switch (count) {
    case ItemCount::any:
      return ItemBounds{};
    case ItemCount::exactlyOne:
      return ItemBounds{1, 1};
    case ItemCount::twoOrMore:
      return ItemBounds{2, std::nullopt};
    case ItemCount::range:
      break;
  }
  const auto minItems = boundFrom(least);
  const auto maxItems = boundFrom(most);
  if (!minItems || !maxItems) return std::nullopt;
  if (*minItems && *maxItems && **minItems > **maxItems) return std::nullopt;
  return ItemBounds{*minItems, *maxItems};
}

std::optional<ActionConditions> conditionsWith(const std::optional<ActionConditions>& kept,
                                               const ConditionsForm& form) {
  ActionConditions conditions = kept.value_or(ActionConditions{});
  conditions.mimeTypes = form.mimeTypes;
  conditions.patterns = form.patterns;
  conditions.minItems = form.bounds.minItems;
  conditions.maxItems = form.bounds.maxItems;
  conditions.requiredPrograms = form.requiredPrograms;
  // A stored object stays, even emptied: editing drops no member.
  if (!kept && conditions == ActionConditions{}) return std::nullopt;
  return conditions;
}

std::optional<std::string> storedChoice(const std::optional<std::string>& stored,
                                        std::string_view chosen, std::string_view standard) {
  if (stored.value_or(std::string(standard)) == chosen) return stored;
  return std::string(chosen);
}

bool isLanguageTag(std::string_view tag) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (tag.empty() || !letter(tag.front())) return false;
  return std::all_of(tag.begin(), tag.end(), [&letter](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '@';
  });
}

std::optional<std::string> storedText(const std::optional<std::string>& stored,
                                      const std::string& text) {
  if (!text.empty()) return text;
  if (stored && stored->empty()) return stored;
  return std::nullopt;
}

std::optional<bool> storedFlag(std::optional<bool> stored, bool set) {
  if (stored.value_or(false) == set) return stored;
  return set;
}

std::string argumentsExample(ScriptArguments arguments, const std::vector<std::string>& paths) {
  std::string line;
  switch (arguments) {
    case ScriptArguments::joined:
      return "$1 = " + quoted(joinedPaths(paths));
    case ScriptArguments::separate:
      for (std::size_t i = 0; i < paths.size(); ++i) {
        line += (i == 0 ? "$" : ", $") + std::to_string(i + 1) + " = " + quoted(paths[i]);
      }
      return line;
    case ScriptArguments::perItem:
      for (std::size_t i = 0; i < paths.size(); ++i) {
        line += (i == 0 ? "" : "; ") + std::string("run ") + std::to_string(i + 1) +
                ": $1 = " + quoted(paths[i]);
      }
      return line;
  }
  return line;
}

std::vector<std::string> submenusInUse(const std::vector<ActionModel>& actions) {
  std::vector<std::string> submenus;
  for (const ActionModel& action : actions) {
    std::string path;
    for (const std::string& title : submenuTitles(action.submenu)) {
      path += (path.empty() ? "" : "/") + title;
      if (std::find(submenus.begin(), submenus.end(), path) == submenus.end()) {
        submenus.push_back(path);
      }
    }
  }
  return submenus;
}

}  // namespace quoxel::settings
