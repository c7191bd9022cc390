/*
 * Parses desktop-entry text into groups of key and value pairs and answers typed questions about
 * them. Values are stored with their escapes, because splitting a list needs to know which ";"
 * were escaped; the getters undo escapes as they return text. Keys are stored with their
 * "[locale]" suffix, which is split off only when translations or key names are asked for. Parsing
 * is the one step that reports an error: afterwards a missing group or key gives nullopt or an
 * empty container.
 */
#include "importers/key_file.h"

#include <algorithm>

#include "model/json_fields.h"

namespace quoxel {
namespace {

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The key without its "[locale]" suffix, and the locale ("" for none).
std::pair<std::string, std::string> splitLocale(const std::string& key) {
  const std::size_t open = key.find('[');
  // For "Name[de]" `open` is 4 and the size 8, so the locale is the 8 - 4 - 2 = 2 characters from
  // 5, "de". A key without the closing "]" is returned whole, with no locale.
  if (open == std::string::npos || key.back() != ']') return {key, ""};
  return {key.substr(0, open), key.substr(open + 1, key.size() - open - 2)};
}

}  // namespace

std::string unescapeKeyFileValue(std::string_view text, bool keepListSeparator) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        // For the list splitter an escaped backslash must stay a pair as well. If "\\;" shrank to
        // "\;", the real separator after the backslash would look like an escaped one.
        out += keepListSeparator ? "\\\\" : "\\";
        break;
      case ';':
        out += keepListSeparator ? "\\;" : ";";
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

Result<KeyFile> KeyFile::parse(std::string_view text) {
  if (!json::isUtf8(text)) return Status::Error("the file is not UTF-8 text");
  KeyFile file;
  Group* group = nullptr;
  std::size_t lineNumber = 0;
  // The bound is <= so that a last line without a newline ends the loop cleanly; after a final
  // newline this yields one more, empty line, which is skipped.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Trailing characters belong to the value, so the "\r" of a Windows line ending has to go
    // before the value is cut out.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // `content` serves the tests and group names; values are cut from `line`, which still has its
    // trailing spaces.
    std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber);
    if (content.front() == '[') {
      // The size check refuses "[]", a group without a name.
      if (content.back() != ']' || content.size() < 3) {
        return Status::Error(where + ": a group header without its closing ]");
      }
      std::string name(content.substr(1, content.size() - 2));
      // A header seen again reopens its group, so the keys of both parts merge and the name is
      // listed once. `group` stays valid as more groups come, because std::map does not move its
      // elements.
      auto [it, added] = file.groups_.try_emplace(name);
      if (added) file.order_.push_back(name);
      group = &it->second;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Status::Error(where + ": neither a group, a key nor a comment");
    }
    if (!group) return Status::Error(where + ": a key before the first group");
    std::string key(trimmed(line.substr(0, equals)));
    if (key.empty()) return Status::Error(where + ": a value without a key");
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    // A repeated key keeps its first place in the order but takes the last value.
    if (!group->values.count(key)) group->order.push_back(key);
    group->values[key] = std::string(value);
  }
  return file;
}

std::optional<std::string> KeyFile::raw(const std::string& group, const std::string& key) const {
  auto found = groups_.find(group);
  if (found == groups_.end()) return std::nullopt;
  auto value = found->second.values.find(key);
  if (value == found->second.values.end()) return std::nullopt;
  return value->second;
}

std::optional<std::string> KeyFile::string(const std::string& group, const std::string& key) const {
  std::optional<std::string> value = raw(group, key);
  if (!value) return std::nullopt;
  return unescapeKeyFileValue(*value);
}

std::optional<std::string> KeyFile::localeString(const std::string& group,
                                                 const std::string& key) const {
  std::optional<std::string> value = string(group, key);
  // The "[C]" form is tried only when the plain key is missing; a plain key with an empty value is
  // returned as it is.
  return value ? value : string(group, key + "[C]");
}

std::vector<std::string> KeyFile::list(const std::string& group, const std::string& key) const {
  std::vector<std::string> items;
  std::optional<std::string> value = raw(group, key);
  if (!value) return items;
  // Works in two passes: this one leaves "\;" and "\\" escaped, the loop copies such pairs whole
  // and splits at a bare ";", and flush undoes what is left. "a\;b;c" gives "a;b" and "c".
  const std::string escaped = unescapeKeyFileValue(*value, true);
  std::string item;
  auto flush = [&] {
    if (!item.empty()) items.push_back(unescapeKeyFileValue(item));
    item.clear();
  };
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\\' && i + 1 < escaped.size()) {
      item += escaped.substr(i, 2);
      ++i;
    } else if (escaped[i] == ';') {
      flush();
    } else {
      item += escaped[i];
    }
  }
  flush();
  return items;
}

std::optional<bool> KeyFile::boolean(const std::string& group, const std::string& key) const {
  std::optional<std::string> value = raw(group, key);
  if (!value) return std::nullopt;
  // Stored values keep trailing spaces, so without trimming "true " would count as neither.
  const std::string_view text = trimmed(*value);
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::map<std::string, std::string> KeyFile::localized(const std::string& group,
                                                      const std::string& key) const {
  std::map<std::string, std::string> translations;
  auto found = groups_.find(group);
  if (found == groups_.end()) return translations;
  for (const auto& [written, value] : found->second.values) {
    auto [base, locale] = splitLocale(written);
    if (base == key && !locale.empty() && locale != "C")
      translations[locale] = unescapeKeyFileValue(value);
  }
  return translations;
}

std::vector<std::string> KeyFile::keys(const std::string& group) const {
  std::vector<std::string> keys;
  auto found = groups_.find(group);
  if (found == groups_.end()) return keys;
  for (const std::string& written : found->second.order) {
    std::string base = splitLocale(written).first;
    // "Name" and "Name[de]" share one base, which takes the place of whichever comes first.
    if (std::find(keys.begin(), keys.end(), base) == keys.end()) keys.push_back(base);
  }
  return keys;
}

}  // namespace quoxel
