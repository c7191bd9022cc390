#ifndef QUOXEL_PLATFORM_DEFAULTS_H_
#define QUOXEL_PLATFORM_DEFAULTS_H_

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/plist_value.h"
#include "base/status.h"

namespace quoxel {

// One defaults suite: a dictionary of property-list values shared between processes.
// Thread-safe: every method may be called from any thread at the same time.
class DefaultsSuite {
 public:
  DefaultsSuite() = default;
  DefaultsSuite(const DefaultsSuite&) = delete;
  DefaultsSuite& operator=(const DefaultsSuite&) = delete;
  virtual ~DefaultsSuite() = default;

  // The bytes stored under `key` when the value there is data; nullptr when the key is absent,
  // holds another kind of value, or nothing can be read. Sees what another process wrote, at
  // the next call. Never fails otherwise.
  virtual SharedBytes dataForKey(std::string_view key) const = 0;

  // The value stored under `key`, of any kind; nullopt when absent or nothing can be read.
  virtual std::optional<PlistValue> objectForKey(std::string_view key) const = 0;

  // Everything stored; empty when nothing can be read.
  virtual PlistDictionary dictionaryRepresentation() const = 0;

  // Given the value stored under a key now (nullopt when absent), the value to store in its
  // place (nullopt removes the key), or an error Status (never Ok) that cancels the update.
  using ValueChange =
      std::function<Result<std::optional<PlistValue>>(const std::optional<PlistValue>& current)>;

  // Reads, changes and stores the value under `key` in one step that no other writer of the
  // suite, in this process or another, can come between: `change` sees the value stored now
  // (read afresh, never an earlier reading) and what it returns is stored under the same lock.
  // `change` is called at most once, on the calling thread, and must not use any handle on
  // this suite (it would wait for itself). Returns the error of `change` unchanged, writing
  // nothing. Fails, without calling `change` and changing nothing, when the stored suite cannot
  // be read whole (a write never destroys values it could not read) or cannot be written, or
  // when another writer keeps it locked for more than a few seconds.
  virtual Status updateObject(std::string_view key, const ValueChange& change) = 0;

  // Stores `value` under `key`, replacing what was there; durable once Ok is returned. Fails,
  // changing nothing, when the stored suite cannot be read back whole (a write never destroys
  // values it could not read) or cannot be written.
  Status setObject(std::string_view key, PlistValue value) {
    return updateObject(key, [&](const std::optional<PlistValue>&) {
      return Result<std::optional<PlistValue>>(std::move(value));
    });
  }

  // Removes `key`; Ok when it was absent. Fails as setObject does.
  Status removeObject(std::string_view key) {
    return updateObject(key, [](const std::optional<PlistValue>&) {
      return Result<std::optional<PlistValue>>(std::nullopt);
    });
  }
};

// True when `suiteName` is a name every defaults system accepts: not empty, no "/" or NUL.
inline bool isAcceptableSuiteName(std::string_view suiteName) {
  return !suiteName.empty() &&
         suiteName.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The defaults system: opens suites by name.
class Defaults {
 public:
  Defaults() = default;
  Defaults(const Defaults&) = delete;
  Defaults& operator=(const Defaults&) = delete;
  virtual ~Defaults() = default;

  // A new handle on the suite `suiteName`; nullptr when the name is refused (empty, or with a
  // "/" or NUL in it). Each handle may be used on its own; handles on one suite see each other's
  // writes. Thread-safe.
  virtual std::unique_ptr<DefaultsSuite> initWithSuiteName(std::string_view suiteName) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_DEFAULTS_H_
