#ifndef QUOXEL_BASE_BASE64_H_
#define QUOXEL_BASE_BASE64_H_

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace quoxel {

// RFC 4648 standard alphabet with "=" padding, no line breaks.
std::string base64Encode(const Bytes& bytes);
// Strict: standard alphabet only, length a multiple of four, padding required, no whitespace,
// and the unused bits of the last group must be zero. nullopt on any violation.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_BASE_BASE64_H_
