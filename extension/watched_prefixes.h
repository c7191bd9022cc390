#ifndef QUOXEL_EXTENSION_WATCHED_PREFIXES_H_
#define QUOXEL_EXTENSION_WATCHED_PREFIXES_H_

#include <memory>
#include <mutex>

#include "base/text.h"
#include "extension/finder_sync_controller.h"
#include "platform/platform.h"

namespace quoxel {

// The watched folders' paths prepared for prefix tests. The host's watched set is an immutable
// snapshot, so the prepared paths of the last snapshot are kept and reused for as long as the
// host hands out that same snapshot. Thread-safe.
class WatchedPrefixes final {
 public:
  // The instance kept with `platform`, for the extensions made over it.
  static WatchedPrefixes& of(Platform& platform);

  // The path of every URL of `snapshot`, prepared once per snapshot.
  std::shared_ptr<const text::PrefixSet> forSnapshot(const std::shared_ptr<const UrlSet>& snapshot);

 private:
  std::mutex mutex_;
  std::shared_ptr<const UrlSet> snapshot_;
  std::shared_ptr<const text::PrefixSet> prefixes_;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_WATCHED_PREFIXES_H_
