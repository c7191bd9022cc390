#ifndef QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_
#define QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "base/status.h"

namespace quoxel {

// A live subscription. Destroying it ends it: once the destructor has returned neither of its
// handlers is running or will run again. The destructor does not wait for the bus.
class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  virtual ~Subscription() = default;

  // Waits up to `timeout` until the subscription hears postings; true once it does (a post
  // made after the return is seen, unless the link is lost again), false on timeout.
  virtual bool waitUntilListening(std::chrono::milliseconds timeout) = 0;
};

// Told when a subscription stops hearing postings (an error saying why: the bus cannot be
// reached, or went away) and when it hears them again after that (Ok). Postings made in between
// are lost. Called once per change, on the center's thread.
using LinkHandler = std::function<void(const Status& link)>;

// Notifications between processes of the same user session, by name.
class DistributedNotificationCenter {
 public:
  DistributedNotificationCenter() = default;
  DistributedNotificationCenter(const DistributedNotificationCenter&) = delete;
  DistributedNotificationCenter& operator=(const DistributedNotificationCenter&) = delete;
  virtual ~DistributedNotificationCenter() = default;

  // Posts `name` to every subscriber, in this and other processes. Returns once the
  // notification has left the process. Fails with a clear message when there is no session
  // bus, or when it does not take the notification within a second. Thread-safe.
  virtual Status post(std::string_view name) = 0;

  // Calls `handler` once per posting of `name` (an object or user information attached to the
  // posting is ignored), on a thread of the center's own, never on the caller's. Returns at
  // once, without waiting for the bus: the subscription is made on the center's thread
  // (Subscription::waitUntilListening tells when it is in place). While the bus cannot be
  // reached, or after it went away, the center keeps trying with growing pauses and tells
  // `linkChanged` (may be empty). Fails at once, with a clear message, only when no session bus
  // is configured at all or `name` is not UTF-8 text without NUL. Thread-safe.
  virtual Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                          std::function<void()> handler,
                                                          LinkHandler linkChanged) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_NOTIFICATION_CENTER_H_
