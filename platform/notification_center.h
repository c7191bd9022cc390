#ifndef QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_
#define QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_

#include <functional>
#include <memory>
#include <string_view>

#include "platform/status.h"

namespace quoxel {

// A live subscription. Destroying it ends it: once the destructor has returned the handler is
// not running and will not run again.
class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  virtual ~Subscription() = default;
};

// Notifications between processes of the same user session, by name.
class DistributedNotificationCenter {
 public:
  DistributedNotificationCenter() = default;
  DistributedNotificationCenter(const DistributedNotificationCenter&) = delete;
  DistributedNotificationCenter& operator=(const DistributedNotificationCenter&) = delete;
  virtual ~DistributedNotificationCenter() = default;

  // Posts `name` to every subscriber, in this and other processes. Returns once the
  // notification has left the process. Fails with a clear message when there is no session
  // bus. Thread-safe.
  virtual Status post(std::string_view name) = 0;

  // Calls `handler` once per posting of `name` (an object or user information attached to the
  // posting is ignored), on a thread of the center's own, never on the caller's. Returns only
  // once the subscription is in place: a post made after the return is seen. Fails with a clear
  // message when there is no session bus. Thread-safe.
  virtual Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                          std::function<void()> handler) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_
