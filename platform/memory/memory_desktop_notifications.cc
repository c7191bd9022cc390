/*
 * Records notices in memory in place of showing them, and lets a caller play the user who presses
 * a button. notify stores the notice and its handler under an id, chooseAction later runs that
 * handler, and withdraw drops it. One mutex guards the records, and changed_ wakes those blocked
 * in waitForNotices.
 */
#include "platform/memory/memory_desktop_notifications.h"

#include <chrono>
#include <utility>

namespace quoxel {

void MemoryDesktopNotifications::setAvailable(bool available) {
  std::lock_guard lock(mutex_);
  available_ = available;
}

std::vector<MemoryDesktopNotifications::Shown> MemoryDesktopNotifications::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<std::uint32_t> MemoryDesktopNotifications::withdrawn() const {
  std::lock_guard lock(mutex_);
  return withdrawn_;
}

bool MemoryDesktopNotifications::waitForNotices(std::size_t count) const {
  std::unique_lock lock(mutex_);
  // The wait gives up the lock while it sleeps, so notify can get in. Replacements count as
  // notices too.
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return shown_.size() >= count; });
}

bool MemoryDesktopNotifications::chooseAction(std::uint32_t id, const std::string& key) {
  NoticeActionHandler handler;
  {
    std::lock_guard lock(mutex_);
    auto found = handlers_.find(id);
    if (found == handlers_.end() || !found->second) return false;
    // The handler is copied and run after the lock is released, so it may call notify or withdraw
    // on this object without deadlocking.
    handler = found->second;
  }
  handler(key);
  return true;
}

Result<std::uint32_t> MemoryDesktopNotifications::notify(const DesktopNotice& notice,
                                                         std::uint32_t replaces,
                                                         NoticeActionHandler onAction) {
  std::lock_guard lock(mutex_);
  if (!available_) return Status::Error("no notification service on the session bus");
  // Like most servers: a replacement keeps the id of the notice it replaces.
  const std::uint32_t id = replaces != 0 ? replaces : ++lastId_;
  handlers_[id] = std::move(onAction);
  shown_.push_back(Shown{id, replaces, notice});
  changed_.notify_all();
  return id;
}

void MemoryDesktopNotifications::withdraw(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // From here chooseAction returns false for this id, while shown_ keeps the notice.
  handlers_.erase(id);
  withdrawn_.push_back(id);
  changed_.notify_all();
}

}  // namespace quoxel
