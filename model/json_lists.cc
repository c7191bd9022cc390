#include "model/json_lists.h"

#include <nlohmann/json.hpp>

#include "model/json_fields.h"

namespace quoxel {
namespace {

// The root of `json`, valid until the thread's next parse.
std::optional<simdjson::dom::element> parseRoot(std::string_view json) {
  simdjson::dom::element root;
  // An empty view may have a null data pointer, so it is turned away before the parser sees it.
  if (json.empty() ||
      json::threadParser().parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  return root;
}

// The thread's parser keeps the buffers of the largest text it read, about ten times its size;
// after a text larger than this it starts afresh, so a huge list is not held for ever.
constexpr std::size_t kKeptParserTextBytes = std::size_t{1} << 20;

template <typename Record>
std::optional<std::vector<Record>> decodeElements(std::string_view json) {
  std::optional<simdjson::dom::element> root = parseRoot(json);
  simdjson::dom::array array;
  if (!root || root->get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
  std::vector<Record> records;
  records.reserve(array.size());
  for (simdjson::dom::element element : array) {
    std::optional<Record> record = Record::fromJSON(element);
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
  }
  return records;
}

template <typename Record>
std::optional<std::vector<Record>> decodeList(std::string_view json) {
  std::optional<std::vector<Record>> records = decodeElements<Record>(json);
  if (json.size() > kKeptParserTextBytes) json::threadParser() = simdjson::dom::parser();
  return records;
}

template <typename Record>
std::string encodeList(const std::vector<Record>& records) {
  // Made an array explicitly so that no records encode as "[]"; a default-made value would print
  // "null".
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const Record& record : records) array.push_back(record.toJSON());
  // The default error handler would throw on invalid UTF-8; -1 turns off indentation and line
  // breaks.
  return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::optional<bool> decodeBooleanSetting(std::string_view json) {
  std::optional<simdjson::dom::element> root = parseRoot(json);
  bool value = false;
  if (!root || root->get_bool().get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

std::optional<std::vector<FolderModel>> decodeFolderList(std::string_view json) {
  return decodeList<FolderModel>(json);
}

std::optional<std::vector<ActionModel>> decodeActionList(std::string_view json) {
  return decodeList<ActionModel>(json);
}

std::string encodeFolderList(const std::vector<FolderModel>& folders) {
  return encodeList(folders);
}

std::string encodeActionList(const std::vector<ActionModel>& actions) {
  return encodeList(actions);
}

}  // namespace quoxel
