#ifndef QUOXEL_BASE_PERCENT_ENCODING_H_
#define QUOXEL_BASE_PERCENT_ENCODING_H_

#include <string>
#include <string_view>

namespace quoxel {

// Copies `text`, replacing every byte for which `keep(byte)` is false by "%XX" (upper-case hex).
template <typename Keep>
std::string percentEncode(std::string_view text, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (keep(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

// Replaces every "%XX" escape (either case of hex digit) by its byte. A "%" that does not start
// a valid escape is copied as it stands. The result may hold any byte, NUL included.
std::string percentDecode(std::string_view text);

// RFC 3986 unreserved: ALPHA / DIGIT / "-" / "." / "_" / "~".
bool isUnreservedUrlByte(unsigned char c);

}  // namespace quoxel

#endif  // QUOXEL_BASE_PERCENT_ENCODING_H_
