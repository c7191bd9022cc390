#include "extension/action_conditions.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quoxel {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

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
  for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
    const char low = lower(pattern[i]);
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

// The entries of a condition without their "!", parted into included and excluded ones.
std::pair<std::vector<std::string_view>, std::vector<std::string_view>> parted(
    const std::vector<std::string>& entries) {
  std::pair<std::vector<std::string_view>, std::vector<std::string_view>> result;
  for (const std::string& entry : entries) {
    if (entry.starts_with('!')) {
      result.second.push_back(std::string_view(entry).substr(1));
    } else {
      result.first.push_back(entry);
    }
  }
  return result;
}

// The rule of included and excluded entries: one included entry fits (any, when none is
// included) and no excluded one does.
template <class Fits>
bool passes(const std::vector<std::string_view>& included,
            const std::vector<std::string_view>& excluded, Fits fits) {
  if (!included.empty() && std::none_of(included.begin(), included.end(), fits)) return false;
  return std::none_of(excluded.begin(), excluded.end(), fits);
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
        const char literal = (c == '\\' && p + 1 < pattern.size()) ? pattern[p + 1] : c;
        if (lower(literal) == lower(name[n])) {
          p += (c == '\\' && p + 1 < pattern.size()) ? 2 : 1;
          ++n;
          continue;
        }
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ConditionTargets::ConditionTargets(std::vector<Url> targets, std::vector<std::string> hostTypes,
                                   ContentTypes& types)
    : targets_(std::move(targets)), hostTypes_(std::move(hostTypes)), types_(types) {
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
      known = programs_.emplace(program, types_.programExists(program)).first;
    }
    return known->second;
  });
}

bool ConditionTargets::namesMatch(const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  if (names_.empty()) {
    names_.reserve(targets_.size());
    for (const Url& target : targets_) names_.push_back(lowered(target.lastPathComponent()));
  }
  std::vector<std::string> lowerPatterns;
  for (const std::string& pattern : patterns) lowerPatterns.push_back(lowered(pattern));
  const auto [included, excluded] = parted(lowerPatterns);
  return std::all_of(names_.begin(), names_.end(), [&](const std::string& name) {
    return passes(included, excluded,
                  [&name](std::string_view pattern) { return globMatches(pattern, name); });
  });
}

bool ConditionTargets::typesMatch(const std::vector<std::string>& mimeTypes) {
  if (mimeTypes.empty()) return true;
  if (!typesKnown_) {
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      const bool hostKnows = !hostTypes_.empty() && !hostTypes_[i].empty();
      distinct.insert(hostKnows ? hostTypes_[i]
                                : types_.contentTypeOfItemAtPath(targets_[i].path()));
    }
    distinctTypes_.assign(distinct.begin(), distinct.end());
    typesKnown_ = true;
  }
  const auto [included, excluded] = parted(mimeTypes);
  return std::all_of(distinctTypes_.begin(), distinctTypes_.end(), [&](const std::string& type) {
    return passes(included, excluded,
                  [&](std::string_view supertype) { return isA(type, std::string(supertype)); });
  });
}

bool ConditionTargets::isA(const std::string& type, const std::string& supertype) {
  std::string key = type + '\n' + supertype;
  auto known = subtypes_.find(key);
  if (known == subtypes_.end()) {
    known = subtypes_.emplace(std::move(key), types_.contentTypeIsA(type, supertype)).first;
  }
  return known->second;
}

}  // namespace quoxel
