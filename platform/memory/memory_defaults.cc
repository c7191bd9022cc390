/*
 * Keeps one Store per suite name and hands out Suite handles that share it. mutex_ guards only the
 * map of stores, while each Store's own mutex guards its values, so work on one suite does not
 * block another. A store stays in the map after its handles are gone, so a new handle finds the
 * earlier values.
 */
#include "platform/memory/memory_defaults.h"

#include <utility>

namespace quoxel {

struct MemoryDefaults::Store {
  std::mutex mutex;
  PlistDictionary values;
};

class MemoryDefaults::Suite final : public DefaultsSuite {
 public:
  explicit Suite(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  SharedBytes dataForKey(std::string_view key) const override {
    std::lock_guard lock(store_->mutex);
    auto found = store_->values.find(key);
    if (found == store_->values.end()) return nullptr;
    // A value of another type reads as null, just like a missing key.
    const PlistData* data = found->second.get<PlistData>();
    return data ? data->bytes : nullptr;
  }

  std::optional<PlistValue> objectForKey(std::string_view key) const override {
    std::lock_guard lock(store_->mutex);
    auto found = store_->values.find(key);
    if (found == store_->values.end()) return std::nullopt;
    return found->second;
  }

  PlistDictionary dictionaryRepresentation() const override {
    std::lock_guard lock(store_->mutex);
    return store_->values;
  }

  // The lock is held while `change` runs, which makes reading and writing one atomic step.
  // `change` must therefore not use a handle on the same suite, as it would lock the mutex again.
  Status updateObject(std::string_view key, const ValueChange& change) override {
    std::lock_guard lock(store_->mutex);
    auto found = store_->values.find(key);
    const std::optional<PlistValue> current =
        found == store_->values.end() ? std::nullopt : std::optional(found->second);
    Result<std::optional<PlistValue>> next = change(current);
    // A failed change leaves the stored value as it was.
    if (!next.ok()) return next.status();
    if (next.value()) {
      store_->values.insert_or_assign(std::string(key), std::move(*next.value()));
    } else if (found != store_->values.end()) {
      store_->values.erase(found);
    }
    return Status::Ok();
  }

 private:
  // Shared with every handle on the suite; outlives MemoryDefaults if a handle does.
  std::shared_ptr<Store> store_;
};

MemoryDefaults::MemoryDefaults() = default;
MemoryDefaults::~MemoryDefaults() = default;

std::unique_ptr<DefaultsSuite> MemoryDefaults::initWithSuiteName(std::string_view suiteName) {
  if (refusesSuites_ || !isAcceptableSuiteName(suiteName)) return nullptr;
  std::lock_guard lock(mutex_);
  auto found = stores_.find(suiteName);
  if (found == stores_.end()) {
    found = stores_.emplace(std::string(suiteName), std::make_shared<Store>()).first;
  }
  return std::make_unique<Suite>(found->second);
}

void MemoryDefaults::setRefusesSuites(bool refuses) { refusesSuites_ = refuses; }

}  // namespace quoxel
