/*
 * Keeps the prepared paths of the latest watched set, one instance per platform, and rebuilds them
 * when a different snapshot object arrives.
 */
#include "extension/watched_prefixes.h"

#include <string>
#include <vector>

namespace quoxel {

WatchedPrefixes& WatchedPrefixes::of(Platform& platform) {
  // Held through a pointer: the object is not movable.
  using Held = std::unique_ptr<WatchedPrefixes>;
  return *platform.onceValues->get<Held>([] { return std::make_unique<WatchedPrefixes>(); });
}

std::shared_ptr<const text::PrefixSet> WatchedPrefixes::forSnapshot(
    const std::shared_ptr<const UrlSet>& snapshot) {
  {
    std::lock_guard lock(mutex_);
    // Snapshots are compared by pointer, not content. Testing prefixes_ as well matters for a null
    // snapshot, which equals the initial snapshot_ before anything has been built.
    if (snapshot_ == snapshot && prefixes_) return prefixes_;
  }
  // Built without the lock, so two threads may prepare the same snapshot; each returns a complete
  // set and the last one stored is kept.
  std::vector<std::string> paths;
  if (snapshot) {
    paths.reserve(snapshot->size());
    for (const Url& url : *snapshot) paths.push_back(url.path());
  }
  auto prefixes = std::make_shared<const text::PrefixSet>(paths);
  std::lock_guard lock(mutex_);
  // Holding the snapshot also keeps its address from being reused by a new one, which the pointer
  // comparison relies on.
  snapshot_ = snapshot;
  prefixes_ = prefixes;
  return prefixes;
}

}  // namespace quoxel
