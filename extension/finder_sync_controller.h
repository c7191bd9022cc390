#ifndef QUOXEL_EXTENSION_FINDER_SYNC_CONTROLLER_H_
#define QUOXEL_EXTENSION_FINDER_SYNC_CONTROLLER_H_

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "base/url.h"

namespace quoxel {

using UrlSet = std::set<Url>;
// Hears each watched set handed over.
using DirectoryObserver = std::function<void(const UrlSet&)>;

// The watched set the extension hands over to its host (a file manager front-end, the quoxel
// command, a test), kept by the extension and read by the host. Every method is thread-safe.
class FinderSyncController final {
 public:
  FinderSyncController() = default;
  FinderSyncController(const FinderSyncController&) = delete;
  FinderSyncController& operator=(const FinderSyncController&) = delete;

  // The set last given to setDirectoryURLs (empty before), as an immutable snapshot that later
  // calls do not change: callers may key caches on its address.
  std::shared_ptr<const UrlSet> directoryURLs() const;
  // Replaces the whole watched set, then calls the observer (outside the lock) with it.
  void setDirectoryURLs(UrlSet urls);

  // Called after every setDirectoryURLs, on the caller's thread. One observer; replaces any.
  void setDirectoryObserver(DirectoryObserver observer);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const UrlSet> directories_ = std::make_shared<const UrlSet>();
  std::shared_ptr<DirectoryObserver> observer_;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_FINDER_SYNC_CONTROLLER_H_
