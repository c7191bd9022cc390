/*
 * Answers extension queries from scripted host statuses and counts requests to show the management
 * interface, all under one mutex.
 */
#include "platform/memory/memory_extension_management.h"

#include <algorithm>
#include <utility>

namespace quoxel {

void MemoryExtensionManagement::setHostStatuses(std::vector<HostStatus> statuses) {
  std::lock_guard lock(mutex_);
  statuses_ = std::move(statuses);
}

void MemoryExtensionManagement::setShowResult(Status result) {
  std::lock_guard lock(mutex_);
  showResult_ = std::move(result);
}

int MemoryExtensionManagement::showCount() const {
  std::lock_guard lock(mutex_);
  return showCount_;
}

std::vector<ExtensionManagement::HostStatus> MemoryExtensionManagement::hostStatuses() const {
  std::lock_guard lock(mutex_);
  return statuses_;
}

bool MemoryExtensionManagement::isExtensionEnabled() const {
  std::lock_guard lock(mutex_);
  // One host has to be both installed and enabled; an installed host beside a different enabled
  // one gives false, as does an empty list.
  return std::any_of(statuses_.begin(), statuses_.end(),
                     [](const HostStatus& status) { return status.installed && status.enabled; });
}

Status MemoryExtensionManagement::showExtensionManagementInterface() {
  std::lock_guard lock(mutex_);
  // Requests answered with an error count too.
  ++showCount_;
  return showResult_;
}

}  // namespace quoxel
