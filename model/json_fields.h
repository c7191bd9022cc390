#ifndef QUOXEL_MODEL_JSON_FIELDS_H_
#define QUOXEL_MODEL_JSON_FIELDS_H_

#include <simdjson.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/bytes.h"
#include "model/other_members.h"

namespace quoxel::json {

// Member readers for stored records. Keys match exactly. A required member that is missing,
// null or of another JSON type gives nullopt; so does an optional member of another type.

std::optional<std::string_view> requiredString(const simdjson::dom::object& object,
                                               std::string_view key);
std::optional<bool> requiredBoolean(const simdjson::dom::object& object, std::string_view key);
// A JSON integer (never a number with a fraction or exponent, never a string).
std::optional<std::int64_t> requiredInteger(const simdjson::dom::object& object,
                                            std::string_view key);

// The outer optional is empty when the member is malformed; the inner one is empty when the
// member is missing or null.
std::optional<std::optional<std::string_view>> optionalString(const simdjson::dom::object& object,
                                                              std::string_view key);
// As optionalString, and the text must be strict Base64.
std::optional<std::optional<Bytes>> optionalBase64(const simdjson::dom::object& object,
                                                   std::string_view key);

// `value` as the writers write it back: minified, and with each key an object inside it repeats
// written once (the writer keeps the last value of such a key, at the place of the first).
std::string asWritten(const simdjson::dom::element& value);

// The members of `object` whose keys `isKnown` does not accept, their values as written back. A
// key the object repeats counts once, with its first value, as a known member's lookup reads it.
template <class IsKnown>
OtherMembers otherMembers(const simdjson::dom::object& object, IsKnown isKnown) {
  OtherMembers others;
  std::unordered_set<std::string_view> seen;
  for (auto [key, value] : object) {
    if (isKnown(key) || !seen.insert(key).second) continue;
    others.emplace_back(std::string(key), asWritten(value));
  }
  return others;
}

// The members of `object` whose keys are not among `known`.
OtherMembers otherMembers(const simdjson::dom::object& object,
                          std::initializer_list<std::string_view> known);

// Whether `text` is valid UTF-8: JSON holds Unicode only, so other bytes would be changed when a
// record is stored.
bool isUtf8(std::string_view text);

// The parser of the calling thread, reused between reads so that a large list does not
// allocate its buffers anew each time.
simdjson::dom::parser& threadParser();

}  // namespace quoxel::json

#endif  // QUOXEL_MODEL_JSON_FIELDS_H_
