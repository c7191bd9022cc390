#ifndef QUOXEL_MODEL_RECORD_FIELDS_H_
#define QUOXEL_MODEL_RECORD_FIELDS_H_

#include <simdjson.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "model/json_fields.h"

namespace quoxel::json {

// How a stored member is read and written follows from its C++ type, one rule per type:
//
// | type                       | when read                            | when written        |
// |----------------------------|--------------------------------------|---------------------|
// | std::string                | required string                      | always              |
// | bool                       | required boolean                     | always              |
// | std::optional<std::string> | string; missing or null for none     | when present        |
// | std::optional<Bytes>       | strict Base64 string; missing, null  | when present        |
// | std::optional<bool>        | boolean; missing or null for none    | when present        |
// | std::optional<std::int64_t>| JSON integer; missing or null        | when present        |
// | std::vector<std::string>   | array of strings; missing, null: []  | when not empty      |
// | std::map<string, string>   | object of strings; missing, null: {} | when not empty      |
// | std::optional<R>           | object read by R's table; missing,   | when present        |
// |                            | null for none                        |                     |
//
// A member of another JSON type makes the record fail to read. A record type gives its table as
// `static std::span<const Field<R>> fields()` (see field()) and keeps the members of other keys
// in `otherMembers`, written back after the known ones.
template <class T>
struct Codec;

template <class Record>
struct Field {
  std::string_view key;
  // False when the member is malformed.
  bool (*read)(const simdjson::dom::object& object, std::string_view key, Record& record);
  void (*write)(const Record& record, std::string_view key, nlohmann::ordered_json& object);
};

// The table row of `member` (a pointer to a data member of Record) under `key`.
template <class Record, auto member>
constexpr Field<Record> field(std::string_view key) {
  using T = std::remove_cvref_t<decltype(std::declval<const Record&>().*member)>;
  return {key,
          [](const simdjson::dom::object& object, std::string_view key, Record& record) {
            return Codec<T>::read(object, key, record.*member);
          },
          [](const Record& record, std::string_view key, nlohmann::ordered_json& object) {
            Codec<T>::write(record.*member, key, object);
          }};
}

// Fills `record` from `object` by `fields`; false when a member breaks its row's rule.
template <class Record>
bool readFields(const simdjson::dom::object& object, std::span<const Field<Record>> fields,
                Record& record) {
  for (const Field<Record>& row : fields) {
    if (!row.read(object, row.key, record)) return false;
  }
  record.otherMembers = otherMembers(object, [fields](std::string_view key) {
    for (const Field<Record>& row : fields) {
      if (row.key == key) return true;
    }
    return false;
  });
  return true;
}

// `record` as one JSON object: the members in table order, then its other members.
template <class Record>
nlohmann::ordered_json writeFields(const Record& record, std::span<const Field<Record>> fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const Field<Record>& row : fields) row.write(record, row.key, object);
  for (const auto& [key, value] : record.otherMembers) {
    object[key] = nlohmann::ordered_json::parse(value);
  }
  return object;
}

template <>
struct Codec<std::string> {
  static bool read(const simdjson::dom::object& object, std::string_view key, std::string& value);
  static void write(const std::string& value, std::string_view key, nlohmann::ordered_json& object);
};

template <>
struct Codec<bool> {
  static bool read(const simdjson::dom::object& object, std::string_view key, bool& value);
  static void write(bool value, std::string_view key, nlohmann::ordered_json& object);
};

template <>
struct Codec<std::optional<std::string>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::optional<std::string>& value);
  static void write(const std::optional<std::string>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

template <>
struct Codec<std::optional<Bytes>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::optional<Bytes>& value);
  static void write(const std::optional<Bytes>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

template <>
struct Codec<std::optional<bool>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::optional<bool>& value);
  static void write(const std::optional<bool>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

template <>
struct Codec<std::optional<std::int64_t>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::optional<std::int64_t>& value);
  static void write(const std::optional<std::int64_t>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

template <>
struct Codec<std::vector<std::string>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::vector<std::string>& value);
  static void write(const std::vector<std::string>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

template <>
struct Codec<std::map<std::string, std::string>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::map<std::string, std::string>& value);
  static void write(const std::map<std::string, std::string>& value, std::string_view key,
                    nlohmann::ordered_json& object);
};

// A nested record with a table of its own.
template <class Record>
requires requires { Record::fields(); }
struct Codec<std::optional<Record>> {
  static bool read(const simdjson::dom::object& object, std::string_view key,
                   std::optional<Record>& value) {
    simdjson::dom::element element;
    if (object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null()) {
      value.reset();
      return true;
    }
    simdjson::dom::object nested;
    if (element.get_object().get(nested) != simdjson::SUCCESS) return false;
    value.emplace();
    return readFields<Record>(nested, Record::fields(), *value);
  }
  static void write(const std::optional<Record>& value, std::string_view key,
                    nlohmann::ordered_json& object) {
    if (value) object[std::string(key)] = writeFields<Record>(*value, Record::fields());
  }
};

}  // namespace quoxel::json

#endif  // QUOXEL_MODEL_RECORD_FIELDS_H_
