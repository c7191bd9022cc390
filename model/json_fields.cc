#include "model/json_fields.h"

#include <algorithm>

#include "platform/base64.h"

namespace quoxel::json {

std::optional<std::string_view> requiredString(const simdjson::dom::object& object,
                                               std::string_view key) {
  std::string_view value;
  if (object.at_key(key).get_string().get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

std::optional<bool> requiredBoolean(const simdjson::dom::object& object, std::string_view key) {
  bool value = false;
  if (object.at_key(key).get_bool().get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

std::optional<std::int64_t> requiredInteger(const simdjson::dom::object& object,
                                            std::string_view key) {
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS) return std::nullopt;
  // Only integer tokens: 1.0 and 1e0 are doubles here, and large unsigned values cannot be a
  // small code anyway.
  if (element.type() != simdjson::dom::element_type::INT64) return std::nullopt;
  return element.get_int64().value_unsafe();
}

std::optional<std::optional<std::string_view>> optionalString(const simdjson::dom::object& object,
                                                              std::string_view key) {
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) {
    return std::optional<std::string_view>();
  }
  std::string_view value;
  if (element.get_string().get(value) != simdjson::SUCCESS) return std::nullopt;
  return std::optional<std::string_view>(value);
}

std::optional<std::optional<Bytes>> optionalBase64(const simdjson::dom::object& object,
                                                   std::string_view key) {
  auto text = optionalString(object, key);
  if (!text) return std::nullopt;
  if (!*text) return std::optional<Bytes>();
  std::optional<Bytes> bytes = base64Decode(**text);
  if (!bytes) return std::nullopt;
  return bytes;
}

OtherMembers otherMembers(const simdjson::dom::object& object,
                          std::initializer_list<std::string_view> known) {
  OtherMembers others;
  for (auto [key, value] : object) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    others.emplace_back(std::string(key), simdjson::minify(value));
  }
  return others;
}

bool isUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

simdjson::dom::parser& threadParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace quoxel::json
