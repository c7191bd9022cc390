/*
 * Turns a position into a digit: 0 gives "1", 8 gives "9", 9 gives "".
 */
#include "extension/action_key_equivalent.h"

namespace quoxel {
namespace {

constexpr std::size_t kLastIndexWithKey = 8;

}  // namespace

std::string actionKeyEquivalent(std::size_t index) {
  return index > kLastIndexWithKey ? "" : std::to_string(index + 1);
}

}  // namespace quoxel
