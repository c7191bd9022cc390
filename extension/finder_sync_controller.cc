/*
 * Publishes each watched set as a new immutable object, so readers keep the one they hold while
 * the pointer is swapped.
 */
#include "extension/finder_sync_controller.h"

namespace quoxel {

std::shared_ptr<const UrlSet> FinderSyncController::directoryURLs() const {
  std::lock_guard lock(mutex_);
  return directories_;
}

void FinderSyncController::setDirectoryURLs(UrlSet urls) {
  auto snapshot = std::make_shared<const UrlSet>(std::move(urls));
  std::shared_ptr<DirectoryObserver> observer;
  {
    std::lock_guard lock(mutex_);
    directories_ = snapshot;
    // Shared ownership keeps the observer alive if it is replaced mid-call.
    observer = observer_;
  }
  if (observer && *observer) (*observer)(*snapshot);
}

void FinderSyncController::setDirectoryObserver(DirectoryObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::make_shared<DirectoryObserver>(std::move(observer));
}

}  // namespace quoxel
