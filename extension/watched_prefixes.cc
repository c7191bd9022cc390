#include "extension/watched_prefixes.h"

namespace quoxel {

WatchedPrefixes& WatchedPrefixes::of(Platform& platform) {
  // Held through a pointer: the object is not movable.
  using Held = std::unique_ptr<WatchedPrefixes>;
  return *platform.onceValues->get<Held>([] { return std::make_unique<WatchedPrefixes>(); });
}

std::shared_ptr<const WatchedPrefixes::Prefixes> WatchedPrefixes::forSnapshot(
    const std::shared_ptr<const UrlSet>& snapshot) {
  {
    std::lock_guard lock(mutex_);
    if (snapshot_ == snapshot && prefixes_) return prefixes_;
  }
  auto prefixes = std::make_shared<Prefixes>();
  if (snapshot) {
    prefixes->reserve(snapshot->size());
    for (const Url& url : *snapshot) prefixes->emplace_back(url.path());
  }
  std::lock_guard lock(mutex_);
  snapshot_ = snapshot;
  prefixes_ = prefixes;
  return prefixes;
}

}  // namespace quoxel
