#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_EXTENSION_MANAGEMENT_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_EXTENSION_MANAGEMENT_H_

#include <mutex>
#include <vector>

#include "platform/extension_management.h"

namespace quoxel {

// Host statuses set by the test; starts with no file manager present. Thread-safe.
class MemoryExtensionManagement final : public ExtensionManagement {
 public:
  void setHostStatuses(std::vector<HostStatus> statuses);
  // What showExtensionManagementInterface answers from now on (Ok at first).
  void setShowResult(Status result);
  // How many times showExtensionManagementInterface was called.
  int showCount() const;

  std::vector<HostStatus> hostStatuses() const override;
  bool isExtensionEnabled() const override;
  Status showExtensionManagementInterface() override;

 private:
  mutable std::mutex mutex_;
  std::vector<HostStatus> statuses_;
  Status showResult_ = Status::Ok();
  int showCount_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_EXTENSION_MANAGEMENT_H_
