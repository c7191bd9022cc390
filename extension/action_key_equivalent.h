#ifndef QUOXEL_EXTENSION_ACTION_KEY_EQUIVALENT_H_
#define QUOXEL_EXTENSION_ACTION_KEY_EQUIVALENT_H_

#include <cstddef>
#include <string>

namespace quoxel {

// The key equivalent of the menu item of the action at `index` (from 0) of allEnabledActions:
// "1" to "9" for the first nine, "" for the others.
std::string actionKeyEquivalent(std::size_t index);

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_ACTION_KEY_EQUIVALENT_H_
