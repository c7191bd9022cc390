#include "model/json_fields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "model/record_fields.h"

namespace quoxel::json {

// The view points into the parser's buffers, so copy the text before the same parser is used
// again.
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
  // A missing key and a null both return a set outer optional around an empty inner one, which
  // callers read as "none", not as an error.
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
  // Needed before the return below: an empty `bytes` would be wrapped in a set outer optional and
  // pass for a missing member.
  if (!bytes) return std::nullopt;
  return bytes;
}

std::string asWritten(const simdjson::dom::element& value) {
  // What simdjson accepted is JSON in UTF-8, which the writer parses without fail.
  return nlohmann::ordered_json::parse(simdjson::minify(value)).dump();
}

OtherMembers otherMembers(const simdjson::dom::object& object,
                          std::initializer_list<std::string_view> known) {
  return otherMembers(object, [known](std::string_view key) {
    return std::find(known.begin(), known.end(), key) != known.end();
  });
}

bool Codec<std::string>::read(const simdjson::dom::object& object, std::string_view key,
                              std::string& value) {
  std::optional<std::string_view> text = requiredString(object, key);
  if (text) value = *text;
  return text.has_value();
}

void Codec<std::string>::write(const std::string& value, std::string_view key,
                               nlohmann::ordered_json& object) {
  object[std::string(key)] = value;
}

bool Codec<bool>::read(const simdjson::dom::object& object, std::string_view key, bool& value) {
  std::optional<bool> flag = requiredBoolean(object, key);
  if (flag) value = *flag;
  return flag.has_value();
}

void Codec<bool>::write(bool value, std::string_view key, nlohmann::ordered_json& object) {
  object[std::string(key)] = value;
}

bool Codec<std::optional<std::string>>::read(const simdjson::dom::object& object,
                                             std::string_view key,
                                             std::optional<std::string>& value) {
  auto text = optionalString(object, key);
  if (!text) return false;
  value = *text ? std::optional<std::string>(**text) : std::nullopt;
  return true;
}

void Codec<std::optional<std::string>>::write(const std::optional<std::string>& value,
                                              std::string_view key,
                                              nlohmann::ordered_json& object) {
  if (value) object[std::string(key)] = *value;
}

bool Codec<std::optional<Bytes>>::read(const simdjson::dom::object& object, std::string_view key,
                                       std::optional<Bytes>& value) {
  auto bytes = optionalBase64(object, key);
  if (!bytes) return false;
  value = std::move(*bytes);
  return true;
}

void Codec<std::optional<Bytes>>::write(const std::optional<Bytes>& value, std::string_view key,
                                        nlohmann::ordered_json& object) {
  if (value) object[std::string(key)] = base64Encode(*value);
}

bool Codec<std::optional<bool>>::read(const simdjson::dom::object& object, std::string_view key,
                                      std::optional<bool>& value) {
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) {
    value.reset();
    return true;
  }
  value = requiredBoolean(object, key);
  return value.has_value();
}

void Codec<std::optional<bool>>::write(const std::optional<bool>& value, std::string_view key,
                                       nlohmann::ordered_json& object) {
  if (value) object[std::string(key)] = *value;
}

bool Codec<std::optional<std::int64_t>>::read(const simdjson::dom::object& object,
                                              std::string_view key,
                                              std::optional<std::int64_t>& value) {
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) {
    value.reset();
    return true;
  }
  value = requiredInteger(object, key);
  return value.has_value();
}

void Codec<std::optional<std::int64_t>>::write(const std::optional<std::int64_t>& value,
                                               std::string_view key,
                                               nlohmann::ordered_json& object) {
  if (value) object[std::string(key)] = *value;
}

bool Codec<std::vector<std::string>>::read(const simdjson::dom::object& object,
                                           std::string_view key, std::vector<std::string>& value) {
  value.clear();
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) return true;
  simdjson::dom::array array;
  if (element.get_array().get(array) != simdjson::SUCCESS) return false;
  for (simdjson::dom::element entry : array) {
    std::string_view text;
    if (entry.get_string().get(text) != simdjson::SUCCESS) return false;
    value.emplace_back(text);
  }
  return true;
}

void Codec<std::vector<std::string>>::write(const std::vector<std::string>& value,
                                            std::string_view key, nlohmann::ordered_json& object) {
  if (!value.empty()) object[std::string(key)] = value;
}

bool Codec<std::map<std::string, std::string>>::read(const simdjson::dom::object& object,
                                                     std::string_view key,
                                                     std::map<std::string, std::string>& value) {
  value.clear();
  simdjson::dom::element element;
  if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) return true;
  simdjson::dom::object entries;
  if (element.get_object().get(entries) != simdjson::SUCCESS) return false;
  for (auto [entryKey, entry] : entries) {
    std::string_view text;
    if (entry.get_string().get(text) != simdjson::SUCCESS) return false;
    value[std::string(entryKey)] = text;
  }
  return true;
}

void Codec<std::map<std::string, std::string>>::write(
    const std::map<std::string, std::string>& value, std::string_view key,
    nlohmann::ordered_json& object) {
  if (value.empty()) return;
  nlohmann::ordered_json entries = nlohmann::ordered_json::object();
  for (const auto& [entryKey, text] : value) entries[entryKey] = text;
  object[std::string(key)] = std::move(entries);
}

bool isUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

simdjson::dom::parser& threadParser() {
  // Each parse on a thread reuses this parser and invalidates the elements and views of the
  // thread's previous parse.
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace quoxel::json
