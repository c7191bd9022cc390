/*
 * Reads a compiled gettext message file into a map of translations, and works out which languages
 * the user prefers. Parsing takes the byte order from the first word, then walks two parallel
 * tables of (length, offset) pairs through a bounds-checked reader and copies the usable pairs
 * out, so the catalogue does not depend on the input bytes afterwards. The language list is built
 * separately, from environment variables alone.
 */
#include "platform/linux/gettext_catalog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace quoxel {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

// Holds a view, not a copy, so the bytes must outlive it. A read past the end gives nullopt.
class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::optional<std::uint32_t> word(std::uint64_t offset) const {
    if (offset + 4 > bytes_.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int at = 0; at < 4; ++at) {
      // The most significant byte comes first: index 3 down to 0 for little-endian files, 0 up to
      // 3 for swapped ones. The host's own byte order plays no part.
      const auto byte = static_cast<std::uint8_t>(bytes_[offset + (swapped_ ? at : 3 - at)]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // The string described by the (length, offset) pair at `entry`.
  std::optional<std::string_view> string(std::uint64_t entry) const {
    const auto length = word(entry);
    const auto offset = word(entry + 4);
    // The sum is made in 64 bits; in 32 bits an offset of 0xFFFFFFFF plus a length of 2 would wrap
    // to 1 and pass.
    if (!length || !offset || std::uint64_t{*offset} + *length > bytes_.size()) {
      return std::nullopt;
    }
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;  // big-endian words
};

// The part before the first NUL: the singular of a plural entry.
std::string_view singular(std::string_view text) { return text.substr(0, text.find('\0')); }

void addWithFallbacks(std::string_view locale, std::vector<std::string>& out) {
  // A "/" would lead the catalogue path out of the locale folder.
  if (locale.empty() || locale == "C" || locale == "POSIX" ||
      locale.find('/') != std::string_view::npos) {
    return;
  }
  const std::size_t atSign = locale.find('@');
  const std::string_view modifier =
      atSign == std::string_view::npos ? std::string_view() : locale.substr(atSign);
  const std::string_view base = locale.substr(0, atSign);
  const std::string_view country = base.substr(0, base.find('.'));
  const std::string_view language = country.substr(0, country.find('_'));
  const std::string forms[] = {
      std::string(locale),
      std::string(country) + std::string(modifier),
      std::string(language) + std::string(modifier),
      std::string(base),
      std::string(country),
      std::string(language),
  };
  // A repeated form keeps its first, most preferred place: "pt_BR" gives six candidates but adds
  // just "pt_BR" and "pt".
  for (const std::string& form : forms) {
    if (!form.empty() && std::find(out.begin(), out.end(), form) == out.end()) {
      out.push_back(form);
    }
  }
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<GettextCatalog> GettextCatalog::parse(std::string_view bytes) {
  const Reader probe(bytes, false);
  const auto magic = probe.word(0);
  if (!magic || (*magic != kMagic && *magic != kSwappedMagic)) return std::nullopt;
  const Reader reader(bytes, *magic == kSwappedMagic);
  const auto revision = reader.word(4);
  const auto count = reader.word(8);
  const auto originals = reader.word(12);
  const auto translations = reader.word(16);
  // Major revisions other than 0 and 1 are not readable by this layout.
  if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) {
    return std::nullopt;
  }
  GettextCatalog catalog;
  for (std::uint64_t index = 0; index < *count; ++index) {
    const auto original = reader.string(*originals + index * 8);
    const auto translation = reader.string(*translations + index * 8);
    // The count is not checked beforehand; one that is too large ends here, at the first entry
    // outside the bytes.
    if (!original || !translation) return std::nullopt;
    const std::string_view key = singular(*original);
    const std::string_view text = singular(*translation);
    if (key.empty() || text.empty()) continue;  // the header entry, or untranslated
    catalog.translations_.emplace(key, text);
  }
  return catalog;
}

// The pointer leads into the map, so it must not be used after the catalogue is gone.
const std::string* GettextCatalog::find(std::string_view msgid) const {
  auto found = translations_.find(std::string(msgid));
  return found == translations_.end() ? nullptr : &found->second;
}

std::vector<std::string> userLanguages() {
  std::vector<std::string> languages;
  std::string_view list = environment("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    // An empty item, as in "de::fr", adds nothing.
    addWithFallbacks(list.substr(0, colon), languages);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const std::string_view locale = environment(name); !locale.empty()) {
      addWithFallbacks(locale, languages);
      break;
    }
  }
  return languages;
}

}  // namespace quoxel
