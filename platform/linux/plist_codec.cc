/*
 * Converts property-list bytes to a PlistDictionary and back, with libplist's node tree as the
 * step between. Decoding checks the raw bytes, lets libplist parse them, then walks the tree
 * recursively and copies the values out before the tree is freed. Encoding checks strings and
 * dates while it builds a tree, then serialises that as binary. Both walks count containers from 1
 * at the root, and the first value that cannot be converted fails the whole call.
 */
#include "platform/linux/plist_codec.h"

#include <plist/plist.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "platform/linux/plist_compat.h"
#include "platform/linux/plist_guard.h"

namespace quoxel {
namespace {

// Freeing a node frees its children too, so a Node may hold a root or a child not yet attached,
// never one inside another tree.
struct NodeFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

Result<PlistValue> fromNode(plist_t node, int depth);

Result<PlistValue> fromArray(plist_t node, int depth) {
  // Only containers are checked: a plain value inside the deepest allowed array still passes,
  // though its depth is one higher.
  if (depth > kMaxPlistNesting) return Status::Error("values nest too deep");
  PlistArray array;
  array.reserve(plist_array_get_size(node));
  plist_array_iter iter = nullptr;
  plist_array_new_iter(node, &iter);
  for (plist_t item = nullptr;;) {
    // The item stays owned by the array; the iterator is ours, so both ways out of the loop free
    // it.
    plist_array_next_item(node, iter, &item);
    if (item == nullptr) break;
    Result<PlistValue> value = fromNode(item, depth + 1);
    if (!value.ok()) {
      std::free(iter);
      return value.status();
    }
    array.push_back(std::move(value).value());
  }
  std::free(iter);
  return PlistValue(std::move(array));
}

Result<PlistDictionary> fromDict(plist_t node, int depth) {
  if (depth > kMaxPlistNesting) return Status::Error("values nest too deep");
  PlistDictionary dictionary;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iter, &key, &item);
    // libplist hands out each key as a fresh copy to be freed here; at the end both are null, and
    // free accepts null.
    if (item == nullptr || key == nullptr) {
      std::free(key);
      break;
    }
    Result<PlistValue> value = fromNode(item, depth + 1);
    if (!value.ok()) {
      std::free(key);
      std::free(iter);
      return value.status();
    }
    dictionary.insert_or_assign(std::string(key), std::move(value).value());
    std::free(key);
  }
  std::free(iter);
  return dictionary;
}

// libplist keeps dates as whole seconds and a microsecond count that carries no sign of its
// own: the seconds are truncated towards zero, so a negative date is seconds minus fraction.
PlistDate dateOf(plist_t node) {
  std::int32_t seconds = 0;
  std::int32_t micros = 0;
  plist_get_date_val(node, &seconds, &micros);
  // A date libplist cannot express in 32-bit seconds gives INT32_MIN microseconds.
  const double fraction = std::fabs(static_cast<double>(micros)) / 1e6;
  // The fraction moves away from zero: -3 seconds with 250000 microseconds gives -3.25.
  return PlistDate{seconds < 0 ? seconds - fraction : seconds + fraction};
}

Result<PlistValue> fromNode(plist_t node, int depth) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return PlistValue(value != 0);
    }
    case PLIST_UINT: {
      // Negative integers are stored as their two's complement; the guard has refused values
      // above INT64_MAX, so the bits are the signed value.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // All 64 bits set, for example, becomes -1.
      return PlistValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return PlistValue(value);
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return PlistValue(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const auto* data = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
      auto bytes = std::make_shared<const Bytes>(data, data + (data ? length : 0));
      return PlistValue(PlistData{std::move(bytes)});
    }
    case PLIST_DATE:
      return PlistValue(dateOf(node));
    case PLIST_ARRAY:
      return fromArray(node, depth);
    case PLIST_DICT: {
      Result<PlistDictionary> dictionary = fromDict(node, depth);
      if (!dictionary.ok()) return dictionary.status();
      return PlistValue(std::move(dictionary).value());
    }
    default:
      return Status::Error("holds a value of a kind that is not supported");
  }
}

// --- writing ---

Status checkText(std::string_view text) {
  // Nodes are built from C strings, which would end silently at the first NUL.
  if (text.find('\0') != std::string_view::npos) {
    return Status::Error("a string or key holds a NUL character");
  }
  UErrorCode error = U_ZERO_ERROR;
  std::int32_t length = 0;
  // A dry run without a buffer: ICU reports an overflow for valid text that is not empty, so only
  // the errors named below count as bad text.
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &error);
  if (error == U_INVALID_CHAR_FOUND || error == U_ILLEGAL_ARGUMENT_ERROR ||
      text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return Status::Error("a string or key is not valid UTF-8");
  }
  return Status::Ok();
}

Result<Node> toNode(const PlistValue& value, int depth);

Result<Node> toDateNode(PlistDate date) {
  // Rounding down keeps the fraction from being negative: -1.25 splits into -2 seconds and 750000
  // microseconds, unlike the split dateOf reads.
  const double whole = std::floor(date.secondsSinceReferenceDate);
  // The upper bound itself is refused so that the carry below can add one second without overflow.
  // NaN and infinity stop here too, before the cast.
  if (!std::isfinite(whole) || whole < std::numeric_limits<std::int32_t>::min() ||
      whole >= std::numeric_limits<std::int32_t>::max()) {
    return Status::Error("a date lies outside the years 1932-2069");
  }
  auto seconds = static_cast<std::int32_t>(whole);
  auto micros =
      static_cast<std::int32_t>(std::lround((date.secondsSinceReferenceDate - whole) * 1e6));
  // Rounding can reach a full second: 4.9999998 gives 4 and 1000000, which becomes 5 and 0.
  if (micros == 1000000) {
    ++seconds;
    micros = 0;
  }
  return Node(plist_new_date(seconds, micros));
}

Result<Node> toDictNode(const PlistDictionary& dictionary, int depth) {
  if (depth > kMaxPlistNesting) return Status::Error("values nest too deep");
  Node node(plist_new_dict());
  for (const auto& [key, item] : dictionary) {
    if (Status status = checkText(key); !status.ok()) return status;
    Result<Node> child = toNode(item, depth + 1);
    if (!child.ok()) return child.status();
    // The dictionary takes over the child, hence release(); if a later entry fails, node frees
    // everything attached so far.
    plist_dict_set_item(node.get(), key.c_str(), std::move(child).value().release());
  }
  return node;
}

Result<Node> toNode(const PlistValue& value, int depth) {
  if (const bool* v = value.get<bool>()) return Node(plist_new_bool(*v));
  if (const std::int64_t* v = value.get<std::int64_t>()) {
    return Node(plistNewInteger(*v));
  }
  if (const double* v = value.get<double>()) return Node(plist_new_real(*v));
  if (const PlistDate* v = value.get<PlistDate>()) return toDateNode(*v);
  if (const std::string* v = value.get<std::string>()) {
    if (Status status = checkText(*v); !status.ok()) return status;
    return Node(plist_new_string(v->c_str()));
  }
  if (const PlistData* v = value.get<PlistData>()) {
    const Bytes empty;
    // Missing bytes are written as empty data.
    const Bytes& bytes = v->bytes ? *v->bytes : empty;
    return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (const PlistArray* v = value.get<PlistArray>()) {
    if (depth > kMaxPlistNesting) return Status::Error("values nest too deep");
    Node node(plist_new_array());
    for (const PlistValue& item : *v) {
      Result<Node> child = toNode(item, depth + 1);
      if (!child.ok()) return child.status();
      plist_array_append_item(node.get(), std::move(child).value().release());
    }
    return node;
  }
  // Whatever is left must be a dictionary, as the pointer is used unchecked; a new kind in
  // PlistValue needs its own branch above.
  return toDictNode(*value.get<PlistDictionary>(), depth);
}

}  // namespace

Result<PlistDictionary> decodePlistDictionary(std::string_view bytes) {
  if (bytes.size() > kMaxPlistFileBytes) return Status::Error("larger than the size limit");
  const bool binary = plist_is_binary(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != 0;
  // Must run before the parser sees the bytes; fromNode also counts on it having refused integers
  // above INT64_MAX.
  if (Status status = checkPlistBytes(bytes, binary); !status.ok()) return status;
  plist_t root = nullptr;
  plistFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (root == nullptr) return Status::Error("not a property list");
  Node owner(root);
  if (plist_get_node_type(root) != PLIST_DICT) {
    return Status::Error("the property list is not a dictionary");
  }
  return fromDict(root, 1);
}

Result<std::string> encodeBinaryPlist(const PlistDictionary& dictionary) {
  Result<Node> root = toDictNode(dictionary, 1);
  if (!root.ok()) return root.status();
  char* out = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root.value().get(), &out, &length);
  if (out == nullptr) return Status::Error("the property list could not be encoded");
  // Binary output may hold NUL bytes, so its length is passed; the copy is made before libplist's
  // buffer is freed.
  std::string encoded(out, length);
  plistMemFree(out);
  // The same limit as for decoding, so nothing is returned that decodePlistDictionary would refuse
  // for its size.
  if (encoded.size() > kMaxPlistFileBytes) {
    return Status::Error("the settings would exceed " + std::to_string(kMaxPlistFileBytes >> 20) +
                         " MiB");
  }
  return encoded;
}

}  // namespace quoxel
