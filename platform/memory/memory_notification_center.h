#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_NOTIFICATION_CENTER_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_NOTIFICATION_CENTER_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/notification_center.h"

namespace quoxel {

// Notifications within the process. post() queues the name and returns; one delivery thread of
// the center's own calls the matching handlers in posting order, and tells subscriptions of
// their link changing in the same order. A subscription may outlive the center (it then simply
// ends). Thread-safe.
class MemoryDistributedNotificationCenter final : public DistributedNotificationCenter {
 public:
  MemoryDistributedNotificationCenter();
  ~MemoryDistributedNotificationCenter() override;

  // Stands for a session bus going away (false) and coming back (true). While false, posts fail
  // as they do without a bus, and every subscription, also one made meanwhile, is told once that
  // it lost its link and hears nothing; coming back, they are told once that they hear postings
  // again. What was posted before keeps being delivered.
  void setAvailable(bool available);
  // Every name posted successfully, in order.
  std::vector<std::string> postedNames() const;
  // Blocks until every notification posted so far has been delivered. Must not be called from
  // a handler.
  void waitUntilDelivered() const;

  Status post(std::string_view name) override;
  Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                  std::function<void()> handler,
                                                  LinkHandler linkChanged) override;

 private:
  struct State;
  class MemorySubscription;

  static void deliverLoop(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_NOTIFICATION_CENTER_H_
