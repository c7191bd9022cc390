#ifndef QUOXEL_BASE_BYTES_H_
#define QUOXEL_BASE_BYTES_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quoxel {

using Bytes = std::vector<std::uint8_t>;
// Immutable bytes shared without copying (settings values can be megabytes).
using SharedBytes = std::shared_ptr<const Bytes>;

inline Bytes bytesFromText(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string_view textView(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace quoxel

#endif  // QUOXEL_BASE_BYTES_H_
