#ifndef QUOXEL_BASE_ONCE_VALUES_H_
#define QUOXEL_BASE_ONCE_VALUES_H_

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>

namespace quoxel {

// Values the core derives once from a platform's services and keeps for as long as those
// services live (one platform per process in a product; a fresh one per test). Thread-safe.
class OnceValues {
 public:
  OnceValues() = default;
  OnceValues(const OnceValues&) = delete;
  OnceValues& operator=(const OnceValues&) = delete;

  // The value of type T, made by `make()` at the first call for T. Concurrent first callers
  // wait for one computation and all see its value; `make` may itself ask for other types.
  template <typename T, typename Make>
  const T& get(Make make) {
    Entry& entry = entryFor(std::type_index(typeid(T)));
    std::call_once(entry.once, [&] { entry.value = std::make_shared<T>(make()); });
    return *static_cast<const T*>(entry.value.get());
  }

 private:
  struct Entry {
    std::once_flag once;
    std::shared_ptr<void> value;
  };

  Entry& entryFor(std::type_index type) {
    std::lock_guard lock(mutex_);
    std::unique_ptr<Entry>& entry = entries_[type];
    if (!entry) entry = std::make_unique<Entry>();
    return *entry;
  }

  std::mutex mutex_;
  std::map<std::type_index, std::unique_ptr<Entry>> entries_;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_ONCE_VALUES_H_
