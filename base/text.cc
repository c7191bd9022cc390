#include "base/text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quoxel::text {
namespace {

// Linux file names are bytes, not always UTF-8. Each byte of an ill-formed sequence becomes its
// own lone surrogate U+DC80..U+DCFF (one per byte, as in Python's "surrogateescape"), so two
// different ill-formed names never compare equal, none equals a real U+FFFD, and toUtf8 gives the
// bytes back. Lone surrogates have no decomposition and stand alone as characters.
constexpr UChar kEscapedByteBase = 0xDC00;

icu::UnicodeString fromUtf8(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  icu::UnicodeString text;
  for (std::int32_t at = 0; at < length;) {
    const std::int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) {  // ASCII is always well-formed, so the byte is 0x80 or above
      at = start + 1;
      text.append(static_cast<UChar>(kEscapedByteBase + bytes[start]));
    } else {
      text.append(c);
    }
  }
  return text;
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.length()));
  for (std::int32_t at = 0; at < text.length();) {
    const UChar32 c = text.char32At(at);
    at += U16_LENGTH(c);
    if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
      out.push_back(static_cast<char>(c - kEscapedByteBase));
      continue;
    }
    char buffer[U8_MAX_LENGTH];
    std::int32_t written = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), written, c);
    out.append(buffer, static_cast<std::size_t>(written));
  }
  return out;
}

const icu::Normalizer2* nfdNormalizer() {
  static const icu::Normalizer2* normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
  }();
  return normalizer;
}

// A text's code unit as a UTF-16 unit: ASCII bytes are their own code units.
char16_t unitOf(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }
char16_t unitOf(char16_t c) { return c; }

// Whether `a` sorts before `b`, unit by unit.
template <typename Unit>
bool isBefore(std::basic_string_view<Unit> a, std::u16string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < shorter; ++at) {
    if (unitOf(a[at]) != b[at]) return unitOf(a[at]) < b[at];
  }
  return a.size() < b.size();
}

// How many units `a` and `b` have in common at their start.
template <typename Unit>
std::size_t commonLength(std::basic_string_view<Unit> a, std::u16string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t at = 0;
  while (at < shorter && unitOf(a[at]) == b[at]) ++at;
  return at;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u16string nfd(std::string_view utf8) {
  // ASCII is its own canonical decomposition: no conversion through ICU for plain paths.
  if (isAscii(utf8)) return std::u16string(utf8.begin(), utf8.end());
  icu::UnicodeString text = fromUtf8(utf8);
  const icu::Normalizer2* normalizer = nfdNormalizer();
  UErrorCode status = U_ZERO_ERROR;
  // Most texts (plain paths) are already in NFD: check before building a normalised copy.
  if (normalizer != nullptr && normalizer->spanQuickCheckYes(text, status) < text.length() &&
      U_SUCCESS(status)) {
    icu::UnicodeString normalized = normalizer->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(normalized);
  }
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

icu::BreakIterator* newCharacterIterator() {
  UErrorCode status = U_ZERO_ERROR;
  icu::BreakIterator* created =
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status);
  if (U_SUCCESS(status)) return created;
  delete created;
  return nullptr;
}

// One character iterator per thread: creating one loads rules and costs far more than a query.
icu::BreakIterator* characterIterator() {
  struct Holder {
    std::unique_ptr<icu::BreakIterator> iterator{newCharacterIterator()};
  };
  thread_local Holder holder;
  return holder.iterator.get();
}

bool isPrintableAscii(UChar32 c) { return c >= 0x20 && c < 0x7F; }

std::int32_t graphemeClass(UChar32 c) {
  return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// Whether `offset` falls between two user-perceived characters of `text`.
bool isCharacterBoundary(const std::u16string& text, std::size_t offset) {
  if (offset == 0 || offset >= text.size()) return true;
  icu::UnicodeString alias(false, text.data(), static_cast<std::int32_t>(text.size()));
  auto at = static_cast<std::int32_t>(offset);
  if (U16_IS_TRAIL(alias.charAt(at)) && U16_IS_LEAD(alias.charAt(at - 1))) return false;
  UChar32 before = alias.char32At(at - 1);
  UChar32 after = alias.char32At(at);
  // Next to printable ASCII only a few rules can join two characters, and they hinge on the
  // other side's break class alone: no rule engine for the common case of a path.
  if (isPrintableAscii(after)) return graphemeClass(before) != U_GCB_PREPEND;
  if (isPrintableAscii(before)) {
    std::int32_t cls = graphemeClass(after);
    return cls != U_GCB_EXTEND && cls != U_GCB_ZWJ && cls != U_GCB_SPACING_MARK;
  }
  icu::BreakIterator* iterator = characterIterator();
  if (iterator == nullptr) return false;
  iterator->setText(alias);
  return iterator->isBoundary(at);
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) { return nfd(a) == nfd(b); }

bool hasPrefix(std::string_view text, std::string_view prefix) {
  return PrefixSet({std::string(prefix)}).containsPrefixOf(text);
}

std::vector<std::string> splitOnFullStops(std::string_view utf8) {
  std::vector<std::string> pieces;
  icu::UnicodeString text = fromUtf8(utf8);
  icu::BreakIterator* iterator = characterIterator();
  if (iterator == nullptr) return pieces;
  iterator->setText(text);
  std::int32_t pieceStart = 0;
  auto flush = [&](std::int32_t end) {
    if (end > pieceStart) pieces.push_back(toUtf8(text.tempSubStringBetween(pieceStart, end)));
  };
  for (std::int32_t start = iterator->first(), end = iterator->next();
       end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
    if (end - start == 1 && text.charAt(start) == u'.') {
      flush(start);
      pieceStart = end;
    }
  }
  flush(text.length());
  return pieces;
}

std::string lowercased(std::string_view utf8) {
  icu::UnicodeString text = fromUtf8(utf8);
  text.toLower(icu::Locale::getRoot());
  return toUtf8(text);
}

PrefixSet::PrefixSet(const std::vector<std::string>& prefixes) {
  std::vector<std::u16string> sorted;
  sorted.reserve(prefixes.size());
  for (const std::string& prefix : prefixes) sorted.push_back(nfd(prefix));
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  ends_.reserve(sorted.size());
  for (const std::u16string& prefix : sorted) {
    units_ += prefix;
    ends_.push_back(units_.size());
  }
}

std::u16string_view PrefixSet::entry(std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : ends_[index - 1];
  return std::u16string_view(units_).substr(start, ends_[index] - start);
}

template <typename Unit>
std::size_t PrefixSet::firstAfter(std::basic_string_view<Unit> limit) const {
  std::size_t low = 0;
  std::size_t high = ends_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (isBefore(limit, entry(middle))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

template <typename Unit, typename IsBoundary>
bool PrefixSet::findPrefix(std::basic_string_view<Unit> text, const IsBoundary& isBoundary) const {
  // The prefixes of `text` in the set are found longest first: the greatest prefix not after
  // `limit` is either a prefix of `limit` or shares only `common` units with it, and then no
  // longer prefix of `limit` can be in the set either.
  std::basic_string_view<Unit> limit = text;
  for (;;) {
    const std::size_t after = firstAfter(limit);
    if (after == 0) return false;
    const std::u16string_view candidate = entry(after - 1);
    const std::size_t common = commonLength(limit, candidate);
    if (common < candidate.size()) {
      limit = limit.substr(0, common);
      continue;
    }
    if (isBoundary(candidate.size())) return true;
    if (candidate.empty()) return false;
    limit = limit.substr(0, candidate.size() - 1);
  }
}

bool PrefixSet::containsPrefixOf(std::string_view utf8) const {
  // ASCII is its own canonical form, with a character boundary between any two bytes but CR LF.
  if (isAscii(utf8)) {
    return findPrefix(utf8, [utf8](std::size_t offset) {
      return offset == 0 || offset >= utf8.size() ||
             !(utf8[offset - 1] == '\r' && utf8[offset] == '\n');
    });
  }
  const std::u16string text = nfd(utf8);
  return findPrefix(std::u16string_view(text),
                    [&text](std::size_t offset) { return isCharacterBoundary(text, offset); });
}

}  // namespace quoxel::text
