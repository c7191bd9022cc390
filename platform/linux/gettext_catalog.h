#ifndef QUOXEL_PLATFORM_LINUX_GETTEXT_CATALOG_H_
#define QUOXEL_PLATFORM_LINUX_GETTEXT_CATALOG_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quoxel {

// The translations of a GNU gettext message catalogue (.mo file), read without libintl so that
// they do not depend on the process locale (a program whose locale is "C" still gets the user's
// language) or on the text domain a host process has bound.
class GettextCatalog {
 public:
  // nullopt when `bytes` are not a well-formed catalogue (bad magic, offsets out of range).
  static std::optional<GettextCatalog> parse(std::string_view bytes);

  // The translation of `msgid` (its singular form), or nullptr when the catalogue has none or an
  // empty one. Entries with a context are not found by their bare msgid.
  const std::string* find(std::string_view msgid) const;

 private:
  std::unordered_map<std::string, std::string> translations_;
};

// The user's languages in order of preference, as gettext reads them: the colon-separated
// LANGUAGE list, then the first set of LC_ALL, LC_MESSAGES and LANG. Each entry is followed by
// its shorter forms ("de_DE.UTF-8@euro", "de_DE@euro", "de_DE.UTF-8", "de_DE", "de"); "C" and
// "POSIX" are left out. Unlike gettext, LANGUAGE counts even when the locale is "C".
std::vector<std::string> userLanguages();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_GETTEXT_CATALOG_H_
