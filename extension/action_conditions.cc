/*
 * Decides whether the conditions of an action hold for the targets of a menu request. admit()
 * tests the item count, then the required programs, the names and the content types, and stops at
 * the first that fails, so later lookups may not happen at all. What the lookups find stays in the
 * members for the next action; there is no lock, so two threads must not call admit() on one
 * object at once. Name patterns go through globMatches, which compares byte by byte.
 */
#include "extension/action_conditions.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quoxel {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes after the first of a UTF-8 character have the form 10xxxxxx: in "é", C3 A9, the second
// gives A9 & C0 = 80.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 character at `at` (1 for a stray byte).
std::size_t characterLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && isContinuationByte(text[end])) ++end;
  return end - at;
}

// Matches the bracket expression at pattern[at] ("[" included) against `c`; sets `next` to the
// position after it. False with next == npos when the bracket is not closed (then "[" is
// taken literally).
bool bracketMatches(std::string_view pattern, std::size_t at, char c, std::size_t& next) {
  std::size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool matched = false;
  bool first = true;
  // `first` lets a "]" right after the opening be a member: "[]a]" takes "]" or "a".
  for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
    const char low = lower(pattern[i]);
    // A "-" makes a range only between two members; in "[a-]" it stands for itself.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      const char high = lower(pattern[i + 2]);
      if (low <= c && c <= high) matched = true;
      i += 2;
    } else if (low == c) {
      matched = true;
    }
  }
  if (i >= pattern.size()) {
    next = std::string_view::npos;
    return false;
  }
  next = i + 1;
  return matched != negated;
}

// The rule of included and excluded entries: one entry without "!" fits (any, when there is
// none) and no entry with a leading "!" does.
template <class Fits>
bool passes(const std::vector<std::string>& entries, Fits fits) {
  bool includes = false;
  bool included = false;
  for (const std::string& entry : entries) {
    if (entry.starts_with('!')) {
      // An exclusion wins wherever it stands in the list: {"*.txt", "!draft*"} refuses draft.txt
      // and lets notes.txt pass.
      if (fits(std::string_view(entry).substr(1))) return false;
    } else {
      includes = true;
      included = included || fits(std::string_view(entry));
    }
  }
  return !includes || included;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view name) {
  // Backtracking to the last "*" only: linear in practice, never exponential.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        starP = p++;
        starN = n;
        continue;
      }
      if (c == '?') {
        ++p;
        n += characterLength(name, n);
        continue;
      }
      if (c == '[') {
        std::size_t next = 0;
        if (bracketMatches(pattern, p, lower(name[n]), next)) {
          p = next;
          ++n;
          continue;
        }
        if (next == std::string_view::npos && name[n] == '[') {  // an unclosed "[" is literal
          ++p;
          ++n;
          continue;
        }
      } else {
        // A backslash at the very end of the pattern has nothing to escape and stands for itself.
        const char literal = (c == '\\' && p + 1 < pattern.size()) ? pattern[p + 1] : c;
        if (lower(literal) == lower(name[n])) {
          p += (c == '\\' && p + 1 < pattern.size()) ? 2 : 1;
          ++n;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos) return false;
    // Lets the last "*" take one more byte and tries again behind it. For "*ab" and "aab", "b"
    // fails against the second "a"; the star then takes the first "a", and "ab" fits the rest.
    p = starP + 1;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so anything left in the pattern besides "*" would still need a character.
  return p == pattern.size();
}

ConditionTargets::ConditionTargets(std::vector<Url> targets, std::vector<std::string> hostTypes,
                                   ContentTypes& types)
    : targets_(std::move(targets)), hostTypes_(std::move(hostTypes)), types_(types) {
  // Types that cannot be paired with the targets one to one are dropped. typesMatch relies on this
  // when it reads hostTypes_[i] without a range check.
  if (hostTypes_.size() != targets_.size()) hostTypes_.clear();
}

bool ConditionTargets::admit(const ActionConditions& conditions) {
  return countFits(conditions) && programsExist(conditions.requiredPrograms) &&
         namesMatch(conditions.patterns) && typesMatch(conditions.mimeTypes);
}

bool ConditionTargets::countFits(const ActionConditions& conditions) const {
  const auto count = static_cast<std::int64_t>(targets_.size());
  return count >= conditions.minItems.value_or(0) &&
         (!conditions.maxItems || count <= *conditions.maxItems);
}

bool ConditionTargets::programsExist(const std::vector<std::string>& programs) {
  return std::all_of(programs.begin(), programs.end(), [this](const std::string& program) {
    auto known = programs_.find(program);
    if (known == programs_.end()) {
      // A negative answer is kept as well, so a missing program is looked for once per object.
      known = programs_.emplace(program, types_.programExists(program)).first;
    }
    return known->second;
  });
}

bool ConditionTargets::namesMatch(const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  // Being empty serves as the mark for "not filled yet"; without targets it stays empty, and
  // filling it again costs nothing.
  if (names_.empty()) {
    names_.reserve(targets_.size());
    for (const Url& target : targets_) names_.push_back(target.lastPathComponent());
  }
  return std::all_of(names_.begin(), names_.end(), [&patterns](const std::string& name) {
    return passes(patterns,
                  [&name](std::string_view pattern) { return globMatches(pattern, name); });
  });
}

bool ConditionTargets::typesMatch(const std::vector<std::string>& mimeTypes) {
  if (mimeTypes.empty()) return true;
  if (!typesKnown_) {
    // Many targets often share few types: 500 pictures of one type lead to one isA question per
    // entry, not 500.
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      const bool hostKnows = !hostTypes_.empty() && !hostTypes_[i].empty();
      distinct.insert(hostKnows ? hostTypes_[i]
                                : types_.contentTypeOfItemAtPath(targets_[i].path()));
    }
    distinctTypes_.assign(distinct.begin(), distinct.end());
    typesKnown_ = true;
  }
  return std::all_of(
      distinctTypes_.begin(), distinctTypes_.end(), [this, &mimeTypes](const std::string& type) {
        return passes(mimeTypes,
                      [this, &type](std::string_view supertype) { return isA(type, supertype); });
      });
}

bool ConditionTargets::isA(const std::string& type, std::string_view supertype) {
  // The separator keeps pairs apart that would otherwise run together, such as "ab" with "c" and
  // "a" with "bc". Reusing key_ saves an allocation for most lookups.
  key_.assign(type).append(1, '\n').append(supertype);
  auto known = subtypes_.find(key_);
  if (known == subtypes_.end()) {
    known = subtypes_.emplace(key_, types_.contentTypeIsA(type, std::string(supertype))).first;
  }
  return known->second;
}

}  // namespace quoxel
