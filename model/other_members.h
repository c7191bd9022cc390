#ifndef QUOXEL_MODEL_OTHER_MEMBERS_H_
#define QUOXEL_MODEL_OTHER_MEMBERS_H_

#include <string>
#include <utility>
#include <vector>

namespace quoxel {

// Members of a stored record that this version does not know, by key, each value as its compact
// JSON text, in stored order. Every writer keeps them: a record read, changed and written loses
// nothing another version stored with it.
using OtherMembers = std::vector<std::pair<std::string, std::string>>;

}  // namespace quoxel

#endif  // QUOXEL_MODEL_OTHER_MEMBERS_H_
