#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_DESKTOP_NOTIFICATIONS_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_DESKTOP_NOTIFICATIONS_H_

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_notifications.h"

namespace quoxel {

// Notices kept in memory: what was shown, replaced and withdrawn, and buttons chosen by the test.
// Thread-safe.
class MemoryDesktopNotifications final : public DesktopNotifications {
 public:
  struct Shown {
    std::uint32_t id;
    std::uint32_t replaced;  // 0: a new notice
    DesktopNotice notice;
  };

  // While false, notify fails as without a notification service.
  void setAvailable(bool available);
  // Every notice shown, in order.
  std::vector<Shown> shown() const;
  // The ids withdrawn, in order.
  std::vector<std::uint32_t> withdrawn() const;
  // Waits until `count` notices in all have been shown; false after a few seconds without.
  bool waitForNotices(std::size_t count) const;
  // Chooses the button `key` of notice `id`, as the user would: its handler runs (on the calling
  // thread). False when no handler listens for that notice.
  bool chooseAction(std::uint32_t id, const std::string& key);

  Result<std::uint32_t> notify(const DesktopNotice& notice, std::uint32_t replaces,
                               NoticeActionHandler onAction) override;
  void withdraw(std::uint32_t id) override;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool available_ = true;
  std::uint32_t lastId_ = 0;
  std::vector<Shown> shown_;
  std::vector<std::uint32_t> withdrawn_;
  std::map<std::uint32_t, NoticeActionHandler> handlers_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_DESKTOP_NOTIFICATIONS_H_
