#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quoxel::text {
namespace {

// U+0301 COMBINING ACUTE ACCENT, U+00E9 LATIN SMALL LETTER E WITH ACUTE.
constexpr const char* kAcute = "\xcc\x81";
constexpr const char* kEAcute = "\xc3\xa9";

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

TEST(TextTest, HasPrefixOnWholeCanonicalCharacters) {
  struct Case {
    std::string text;
    std::string prefix;
    bool expected;
  };
  const Case cases[] = {
      {cat({"cafe", kAcute}), "cafe", false},
      {cat({"e", kAcute, "x"}), kEAcute, true},
      {cat({kEAcute, "x"}), cat({"e", kAcute}), true},
      {cat({kEAcute, "x"}), "e", false},
      {"/users/a/doc/x", "/Users/a/Doc", false},
      {"/Users/a/Documents/x", "/Users/a/Doc", true},
      {"/Users/a/Doc/x", "/Users/a/Doc", true},
      {"/Users/a/Doc", "/Users/a/Doc", true},
      {"/Users/a/Do", "/Users/a/Doc", false},
      {"/Users/a", "", true},
      {"", "", true},
      {"", "/", false},
      {"/anything", "/", true},
      // Hangul syllable built from jamo: a leading consonant alone is not a whole character.
      {"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "\xe1\x84\x92", false},
      // The precomposed syllable decomposes to the same jamo.
      {"\xed\x95\x9c/x", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", true},
      // Family emoji joined by ZWJ: the first person alone is not a prefix.
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", "\xf0\x9f\x91\xa8", false},
      {"\xf0\x9f\x91\xa8/\xf0\x9f\x91\xa9", "\xf0\x9f\x91\xa8", true},
      // A flag is a pair of regional indicators.
      {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", "\xf0\x9f\x87\xab", false},
      // Prepend (U+0600 ARABIC NUMBER SIGN) joins the following digit; a spacing mark
      // (U+093E) and a zero-width joiner join the letter before them.
      {"\xd8\x80"
       "1",
       "\xd8\x80", false},
      {"a\xe0\xa4\xbe", "a", false},
      {"a\xe2\x80\x8d", "a", false},
      {"\xe0\xa4\x95\xe0\xa4\xbe/", "\xe0\xa4\x95", false},
      {"\xe0\xa4\x95\xe0\xa4\xbe/", "\xe0\xa4\x95\xe0\xa4\xbe", true},
      // CR LF is one character.
      {"a\r\nb", "a\r", false},
      // Ill-formed bytes stand for themselves: equal only to the same byte, never to U+FFFD.
      {"\xff\xfe/x", "\xff", true},
      {"\xff\xfe/x", "\xef\xbf\xbd", false},
      {"/data/\xfe/file", "/data/\xff", false},
      {"/data/\xfe/file", "/data/\xfe", true},
      {"/a\x80", "/a", true},
      {"/a\xc3", "/a\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasPrefix(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
  }
}

TEST(TextTest, PrefixSetFindsAnyPrefixOnWholeCharacters) {
  struct Case {
    std::vector<std::string> prefixes;
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      // The longest prefix ends inside a character; a shorter one does not.
      {{"/w/caf", "/w/cafe"}, cat({"/w/cafe", kAcute, "/x"}), true},
      {{"/w/cafe"}, cat({"/w/cafe", kAcute, "/x"}), false},
      // The nearest prefix in sorted order is not a prefix of the text; a shorter one is.
      {{"/w", "/w/a/a"}, "/w/a/b", true},
      {{"/w/a/a", "/w/b"}, "/w/a/b", false},
      {{"/w/a/a", "/w/a/", "/x"}, "/w/a/b", true},
      // Canonical equivalence, marks reordered by their class: "e" + U+0301 + U+0323 is
      // "e" + U+0323 + U+0301, of which neither "e" nor "e" + U+0301 is a whole-character prefix.
      {{"e", cat({"e", kAcute})}, cat({"e", kAcute, "\xcc\xa3"}), false},
      {{cat({"/w/caf", kEAcute})}, cat({"/w/cafe", kAcute, "/x"}), true},
      {{kEAcute, cat({"e", kAcute})}, cat({kEAcute, "x"}), true},
      {{}, "", false},
      {{"", "/z"}, "/a", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrefixSet(c.prefixes).containsPrefixOf(c.text), c.expected) << c.text;
  }
}

// Many prefixes at once answer as testing each of them alone, over every short text made of
// pieces that end inside characters, decompose, or compose.
TEST(TextTest, PrefixSetAnswersAsEachPrefixAlone) {
  const std::vector<std::string> pieces = {"a", "/", "e", kAcute, kEAcute};
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 1; length <= 3; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t at = from; at < to; ++at) {
      for (const std::string& piece : pieces) texts.push_back(texts[at] + piece);
    }
    from = to;
  }
  for (std::size_t start = 0; start < 7; ++start) {
    std::vector<std::string> prefixes;
    for (std::size_t at = start; at < texts.size(); at += 7) prefixes.push_back(texts[at]);
    const PrefixSet set(prefixes);
    for (const std::string& text : texts) {
      const bool alone = std::any_of(prefixes.begin(), prefixes.end(),
                                     [&](const std::string& p) { return hasPrefix(text, p); });
      EXPECT_EQ(set.containsPrefixOf(text), alone) << "set " << start << ", text " << text;
    }
  }
}

TEST(TextTest, CanonicalEquality) {
  EXPECT_TRUE(canonicallyEqual(kEAcute, cat({"e", kAcute})));
  // Combining marks of different classes in either order are the same text.
  EXPECT_TRUE(canonicallyEqual("a\xcc\x81\xcc\xa3", "a\xcc\xa3\xcc\x81"));
  EXPECT_FALSE(canonicallyEqual("e", kEAcute));
  EXPECT_FALSE(canonicallyEqual("A", "a"));
  // Compatibility forms are not canonical ones: "ﬁ" is not "fi".
  EXPECT_FALSE(canonicallyEqual("\xef\xac\x81", "fi"));
}

TEST(TextTest, SplitOnFullStops) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a..b.app", {"a", "b", "app"}},
      {".app", {"app"}},
      {"...", {}},
      {"", {}},
      {"Terminal", {"Terminal"}},
      {"My Tool.app", {"My Tool", "app"}},
      {cat({"a.", kAcute, "b.c"}), {cat({"a.", kAcute, "b"}), "c"}},
      {cat({kEAcute, ".", "e", kAcute}), {kEAcute, cat({"e", kAcute})}},
      {"\xe6\x97\xa5\xe6\x9c\xac.\xf0\x9f\x98\x80.",
       {"\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80"}},
      // A full stop followed by a zero-width joiner forms one character with it.
      {"a.\xe2\x80\x8d"
       "b",
       {"a.\xe2\x80\x8d"
        "b"}},
      {"a\xff.b", {"a\xff", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitOnFullStops(c.text), c.pieces) << c.text;
}

TEST(TextTest, LowercasedUsesFullMapping) {
  const std::pair<std::string, std::string> cases[] = {
      {"Calculator", "calculator"},
      {"APP STORE", "app store"},
      {"\xc4\xb0", "i\xcc\x87"},                                 // İ -> i + combining dot above
      {"\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1\xcf\x82"},  // ΣΑΣ -> σας
      {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},
      {"", ""},
      {"ok\xff", "ok\xff"},
      {"\xc3\x89T\xe9", "\xc3\xa9t\xe9"},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(lowercased(text), lower) << text;
}

}  // namespace
}  // namespace quoxel::text
