#ifndef QUOXEL_EXTENSION_ACTION_CONDITIONS_H_
#define QUOXEL_EXTENSION_ACTION_CONDITIONS_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/url.h"
#include "model/action_model.h"
#include "platform/content_types.h"

namespace quoxel {

// Whether `name` matches the glob `pattern`: "*" any run of characters, "?" one character,
// "[abc]", "[a-z]" and "[!abc]" one of a set, "\" takes the next character as it is. Letters
// match without regard to case (ASCII letters; others exactly as they are).
bool globMatches(std::string_view pattern, std::string_view name);

// The targets of one menu request as the conditions of actions see them. Their names, content
// types and the programs asked for are each worked out once, when a condition first needs
// them, and kept for the request: a menu of many actions asks the system little.
class ConditionTargets {
 public:
  // `hostTypes`: what the host knows of the targets' types, in their order ("" unknown), or
  // empty; a type it does not give comes from the item's name (ContentTypes).
  ConditionTargets(std::vector<Url> targets, std::vector<std::string> hostTypes,
                   ContentTypes& types);

  const std::vector<Url>& urls() const { return targets_; }
  bool empty() const { return targets_.empty(); }

  // Whether every one of `conditions` holds for these targets.
  bool admit(const ActionConditions& conditions);

 private:
  bool countFits(const ActionConditions& conditions) const;
  bool programsExist(const std::vector<std::string>& programs);
  bool namesMatch(const std::vector<std::string>& patterns);
  bool typesMatch(const std::vector<std::string>& mimeTypes);
  bool isA(const std::string& type, std::string_view supertype);

  std::vector<Url> targets_;
  std::vector<std::string> hostTypes_;
  ContentTypes& types_;
  std::vector<std::string> names_;          // filled on first need
  std::vector<std::string> distinctTypes_;  // filled on first need
  bool typesKnown_ = false;
  std::unordered_map<std::string, bool> programs_;
  std::unordered_map<std::string, bool> subtypes_;  // by type + "\n" + supertype
  std::string key_;                                 // the key of the last question
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_ACTION_CONDITIONS_H_
