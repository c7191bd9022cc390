#ifndef QUOXEL_IMPORTERS_KEY_FILE_H_
#define QUOXEL_IMPORTERS_KEY_FILE_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace quoxel {

// A desktop-entry style key file ("[Group]", "Key=value", "Key[de]=Wert", "#" comments), read
// as GKeyFile reads desktop entries: a later duplicate key replaces an earlier
// one, blank lines and comments are skipped, spaces around "=" are not part of the key or the
// start of the value, trailing spaces are part of the value.
class KeyFile {
 public:
  // The groups of `text`; an error (with the line number) for a line that is neither a group,
  // a key nor a comment, a key before the first group, or a text that is not UTF-8.
  static Result<KeyFile> parse(std::string_view text);

  bool hasGroup(const std::string& group) const { return groups_.count(group) > 0; }
  // The group names in file order.
  const std::vector<std::string>& groupNames() const { return order_; }

  // The raw value of `key` ("Name", "Name[de]") in `group`, or nullopt.
  std::optional<std::string> raw(const std::string& group, const std::string& key) const;
  // The value with the escapes \s \n \t \r \\ unescaped (an unknown escape is kept as written).
  std::optional<std::string> string(const std::string& group, const std::string& key) const;
  // A localestring's untranslated text: `key`, else `key[C]` (the locale some writers put it
  // under), unescaped.
  std::optional<std::string> localeString(const std::string& group, const std::string& key) const;
  // A ";"-separated list ("a;b;" and "a;b" alike; "\;" is a ";" inside an item), escapes undone
  // in each item; empty items are left out.
  std::vector<std::string> list(const std::string& group, const std::string& key) const;
  // "true" or "false" (also "1"/"0"); nullopt when missing or other text.
  std::optional<bool> boolean(const std::string& group, const std::string& key) const;
  // The translations of `key` in `group`, by locale tag ("de", "pt_BR", "sr@latin"), unescaped;
  // "C" is no translation and is left out.
  std::map<std::string, std::string> localized(const std::string& group,
                                               const std::string& key) const;
  // Every key of `group` (without locale suffix), in file order, once each.
  std::vector<std::string> keys(const std::string& group) const;

 private:
  struct Group {
    std::map<std::string, std::string> values;  // by key as written, with locale suffix
    std::vector<std::string> order;
  };
  std::map<std::string, Group> groups_;
  std::vector<std::string> order_;
};

// `text` with the key-file escapes \s \n \t \r \\ undone; when `keepListSeparator` is true a "\;"
// stays as written, for the list splitter.
std::string unescapeKeyFileValue(std::string_view text, bool keepListSeparator = false);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_KEY_FILE_H_
