#ifndef QUOXEL_FRONTENDS_COMMON_COALESCING_NOTIFICATION_CENTER_H_
#define QUOXEL_FRONTENDS_COMMON_COALESCING_NOTIFICATION_CENTER_H_

#include <memory>

#include "platform/notification_center.h"

namespace quoxel {

// A notification center for a file manager's process, over `inner`: each subscriber's postings
// are coalesced, so that a flood of them (anyone on the session bus can post) costs a bounded
// amount of work and memory. A subscription's handler runs on a thread of the subscription's
// own: at most one call at a time and at most one more owed, however many postings arrive
// meanwhile; a posting that arrives while a call runs is never lost, as that call may have read
// the settings before the change. Link changes are told on that same thread, between calls.
// Posting passes through unchanged.
std::unique_ptr<DistributedNotificationCenter> makeCoalescingNotificationCenter(
    std::unique_ptr<DistributedNotificationCenter> inner);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_COALESCING_NOTIFICATION_CENTER_H_
