#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_DEFAULTS_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_DEFAULTS_H_

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/defaults.h"

namespace quoxel {

// Defaults kept in memory. Every handle on one suite name shares one dictionary, which lives as
// long as this object or any handle on it. Thread-safe.
class MemoryDefaults final : public Defaults {
 public:
  MemoryDefaults();
  ~MemoryDefaults() override;

  std::unique_ptr<DefaultsSuite> initWithSuiteName(std::string_view suiteName) override;

  // While `refuses` is true, initWithSuiteName gives nullptr for every name, as a defaults
  // system that will not open the suite. Handles made before keep working.
  void setRefusesSuites(bool refuses);

 private:
  struct Store;
  class Suite;

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Store>, std::less<>> stores_;
  std::atomic<bool> refusesSuites_ = false;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_DEFAULTS_H_
