// Bytes as stored list and Boolean settings: decoding never crashes, and a list that decodes
// re-encodes to a text that decodes to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/json_lists.h"

namespace {

template <typename Record>
void checkRoundTrip(const std::optional<std::vector<Record>>& decoded,
                    std::string (*encode)(const std::vector<Record>&),
                    std::optional<std::vector<Record>> (*decode)(std::string_view)) {
  if (!decoded) return;
  std::optional<std::vector<Record>> again = decode(encode(*decoded));
  if (!again || *again != *decoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quoxel::decodeBooleanSetting(bytes);
  checkRoundTrip(quoxel::decodeFolderList(bytes), quoxel::encodeFolderList,
                 quoxel::decodeFolderList);
  checkRoundTrip(quoxel::decodeActionList(bytes), quoxel::encodeActionList,
                 quoxel::decodeActionList);
  return 0;
}
