#ifndef QUOXEL_PLATFORM_FINDER_SYNC_CONTROLLER_H_
#define QUOXEL_PLATFORM_FINDER_SYNC_CONTROLLER_H_

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/url.h"

namespace quoxel {

using UrlSet = std::set<Url>;

// The host's side of the extension: the watched set the extension hands over, and the selection
// and targeted folder the host (a file manager front-end, the quoxel command, a test) sets
// before it asks for a menu or delivers a command. One object per process, shared by the host
// and the extension; every method is thread-safe. The same in every platform: it is in-process
// state, not an operating-system service.
class FinderSyncController final {
 public:
  FinderSyncController() = default;
  FinderSyncController(const FinderSyncController&) = delete;
  FinderSyncController& operator=(const FinderSyncController&) = delete;

  // Extension side.
  // The selected items in host order; nullopt when the host reports none.
  std::optional<std::vector<Url>> selectedItemURLs() const;
  // The content types the host knows of the selected items, in the same order; empty when it
  // gave none, "" for an item whose type it does not know.
  std::vector<std::string> selectedItemContentTypes() const;
  // The folder the current menu concerns; nullopt when none.
  std::optional<Url> targetedURL() const;
  // The set last given to setDirectoryURLs (empty before), as an immutable snapshot that later
  // calls do not change: callers may key caches on its address.
  std::shared_ptr<const UrlSet> directoryURLs() const;
  // Replaces the whole watched set, then calls the observer (outside the lock) with it.
  void setDirectoryURLs(UrlSet urls);

  // Host side.
  // `contentTypes`: what the host knows of the selected items' types, in their order ("image/png";
  // "" for unknown), or nothing.
  void setSelection(std::optional<std::vector<Url>> selectedItems, std::optional<Url> targeted,
                    std::vector<std::string> contentTypes = {});
  // Called after every setDirectoryURLs, on the caller's thread. One observer; replaces any.
  void setDirectoryObserver(std::function<void(const UrlSet&)> observer);

 private:
  mutable std::mutex mutex_;
  std::optional<std::vector<Url>> selectedItems_;
  std::vector<std::string> contentTypes_;
  std::optional<Url> targeted_;
  std::shared_ptr<const UrlSet> directories_ = std::make_shared<const UrlSet>();
  std::shared_ptr<std::function<void(const UrlSet&)>> observer_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_FINDER_SYNC_CONTROLLER_H_
