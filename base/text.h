#ifndef QUOXEL_BASE_TEXT_H_
#define QUOXEL_BASE_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace quoxel::text {

// Unicode helpers over UTF-8 text that treat text as user-perceived characters (extended
// grapheme clusters) compared by canonical equivalence. Ill-formed UTF-8 (a Linux file name may be
// any bytes) never crashes: each stray byte is a character of its own, equal only to the same
// byte, and texts returned keep such bytes as they were.

// True when `a` and `b` are canonically equivalent (NFD forms equal).
bool canonicallyEqual(std::string_view a, std::string_view b);

// Case-sensitive prefix test on whole characters: "cafe" + U+0301 does not start with "cafe",
// "e" + U+0301 matches a prefix "é" (U+00E9).
bool hasPrefix(std::string_view text, std::string_view prefix);

// Splits at "." characters, dropping empty pieces; a "." that forms one character with a
// following combining mark is not a separator.
std::vector<std::string> splitOnFullStops(std::string_view text);

// Full Unicode lower-case mapping in the root locale ("İ" -> "i̇").
std::string lowercased(std::string_view text);

// Prefixes prepared once for prefix tests of many texts: whether any of them is a prefix of a
// text by the rule of hasPrefix, at a cost that hardly grows with how many prefixes there are (a
// binary search among their sorted canonical forms). ASCII texts are searched as they are.
// Immutable: may be shared by threads.
class PrefixSet {
 public:
  explicit PrefixSet(const std::vector<std::string>& prefixes);

  bool empty() const { return ends_.empty(); }
  // True when hasPrefix(text, prefix) holds for at least one of the prefixes.
  bool containsPrefixOf(std::string_view text) const;

 private:
  std::u16string_view entry(std::size_t index) const;
  // The index of the first prefix that sorts after `limit` (the number of those that do not).
  template <typename Unit>
  std::size_t firstAfter(std::basic_string_view<Unit> limit) const;
  template <typename Unit, typename IsBoundary>
  bool findPrefix(std::basic_string_view<Unit> text, const IsBoundary& isBoundary) const;

  // The canonical decompositions, sorted, without duplicates, one after another in one buffer.
  std::u16string units_;
  std::vector<std::size_t> ends_;  // where each ends in units_
};

}  // namespace quoxel::text

#endif  // QUOXEL_BASE_TEXT_H_
