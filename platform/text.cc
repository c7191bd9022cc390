/*
 * Compares, splits and lowercases UTF-8 text through ICU. Comparisons bring both sides to NFD in
 * UTF-16, so composed and decomposed spellings match, and a prefix must also end between two
 * user-perceived characters. The prefix test and the splitting share one break iterator per
 * thread, so each sets its own text before asking it anything.
 */
#include "platform/text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

namespace quoxel::text {
namespace {

// fromUTF8 replaces ill-formed sequences by U+FFFD, so any byte string is safe here.
icu::UnicodeString fromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// U+00E9 and "e" followed by U+0301 both give the units 0065 0301. If ICU reports a failure the
// text comes back unnormalized, and comparisons then go by its plain code units.
std::u16string nfd(std::string_view utf8) {
  icu::UnicodeString text = fromUtf8(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString normalized = normalizer->normalize(text, status);
    if (U_SUCCESS(status)) text = std::move(normalized);
  }
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

// One character iterator per thread: creating one loads rules and costs far more than a query.
icu::BreakIterator* characterIterator() {
  // The lambda runs once per thread, so a failure to create the iterator stays null for that
  // thread; callers must check. The iterator refers to the text last set, which must stay alive
  // while it is queried.
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) created.reset();
    return created;
  }();
  return iterator.get();
}

// Control characters are left out because CR and LF together form one character, which the
// shortcut below would split.
bool isPrintableAscii(char16_t c) { return c >= 0x20 && c < 0x7F; }

// Whether `offset` falls between two user-perceived characters of `text`.
bool isCharacterBoundary(const std::u16string& text, std::size_t offset) {
  if (offset == 0 || offset >= text.size()) return true;
  // No rule joins two printable ASCII characters; that covers most paths without ICU.
  if (isPrintableAscii(text[offset - 1]) && isPrintableAscii(text[offset])) return true;
  icu::BreakIterator* iterator = characterIterator();
  if (iterator == nullptr) return false;
  // A read-only alias: no copy of the text for one query.
  icu::UnicodeString alias(false, text.data(), static_cast<std::int32_t>(text.size()));
  iterator->setText(alias);
  return iterator->isBoundary(static_cast<std::int32_t>(offset));
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) { return nfd(a) == nfd(b); }

bool hasPrefix(std::string_view text, std::string_view prefix) {
  return CanonicalText(text).hasPrefix(CanonicalText(prefix));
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
    // Only a full stop that is a whole character splits; one with a combining mark is longer than
    // 1 and stays in its piece. Empty pieces are dropped: "a..b" gives "a" and "b".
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
  // The root locale keeps the result independent of the user's language: "I" becomes "i" under a
  // Turkish locale too.
  text.toLower(icu::Locale::getRoot());
  return toUtf8(text);
}

CanonicalText::CanonicalText(std::string_view utf8) : nfd_(nfd(utf8)) {}

bool CanonicalText::hasPrefix(const CanonicalText& prefix) const {
  const std::u16string& head = prefix.nfd_;
  if (head.size() > nfd_.size()) return false;
  if (std::u16string_view(nfd_).substr(0, head.size()) != head) return false;
  // Equal units are not enough: "e" matches the first unit of a decomposed U+00E9, but offset 1
  // lies inside that character, so it is no prefix.
  return isCharacterBoundary(nfd_, head.size());
}

}  // namespace quoxel::text
