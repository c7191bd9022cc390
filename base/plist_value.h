#ifndef QUOXEL_BASE_PLIST_VALUE_H_
#define QUOXEL_BASE_PLIST_VALUE_H_

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"

namespace quoxel {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue, std::less<>>;

// Seconds since 2001-01-01T00:00:00Z, the property-list epoch.
struct PlistDate {
  double secondsSinceReferenceDate = 0;
  friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

// Data shared without copying; compares by content.
struct PlistData {
  SharedBytes bytes;  // never null
  friend bool operator==(const PlistData& a, const PlistData& b) { return *a.bytes == *b.bytes; }
};

// One property-list value: boolean, data, string, integer, real, date, array or dictionary.
class PlistValue {
 public:
  using Storage = std::variant<bool, PlistData, std::string, std::int64_t, double, PlistDate,
                               PlistArray, PlistDictionary>;

  PlistValue(bool v) : storage_(v) {}                  // NOLINT
  PlistValue(PlistData v) : storage_(std::move(v)) {}  // NOLINT
  PlistValue(Bytes v)                                  // NOLINT
      : storage_(PlistData{std::make_shared<const Bytes>(std::move(v))}) {}
  PlistValue(std::string v) : storage_(std::move(v)) {}      // NOLINT
  PlistValue(const char* v) : storage_(std::string(v)) {}    // NOLINT
  PlistValue(std::int64_t v) : storage_(v) {}                // NOLINT
  PlistValue(int v) : storage_(std::int64_t{v}) {}           // NOLINT
  PlistValue(double v) : storage_(v) {}                      // NOLINT
  PlistValue(PlistDate v) : storage_(v) {}                   // NOLINT
  PlistValue(PlistArray v) : storage_(std::move(v)) {}       // NOLINT
  PlistValue(PlistDictionary v) : storage_(std::move(v)) {}  // NOLINT

  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(storage_);
  }
  // nullptr when the value is of another kind.
  template <typename T>
  const T* get() const {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }

  friend bool operator==(const PlistValue&, const PlistValue&) = default;

 private:
  Storage storage_;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_PLIST_VALUE_H_
