#include "extension/quoxel_sync.h"

#include <string>
#include <utility>

#include "base/log_format.h"
#include "model/folder_model.h"
#include "model/shared_setting.h"

namespace quoxel {

QuoxelSync::QuoxelSync(Platform& platform, DirectoryObserver directoryObserver)
    : platform_(platform) {
  finder_.setDirectoryObserver(std::move(directoryObserver));
  platform_.log.nslog(
      formatLogMessage("FinderSync() launched from %@", {platform_.mainBundle.bundlePath()}));
  reloadDirectoryURLs();
  // Returns at once: the bus is reached off this thread, so a host's first menu never waits for
  // it.
  Result<std::unique_ptr<Subscription>> subscription = platform_.notifications.subscribe(
      kFolderDidUpdate, [this] { reloadDirectoryURLs(); },
      [this](const Status& link) { folderUpdatesLinkChanged(link); });
  if (subscription.ok()) {
    cancellable_.push_back(std::move(subscription).value());
  } else {
    // Menus keep working on the folders read at start; only live reload is lost.
    platform_.log.log(LogLevel::kError,
                      "watched folders will not follow changes until restart: cannot subscribe "
                      "to FolderDidUpdate: " +
                          subscription.status().message());
  }
}

QuoxelSync::~QuoxelSync() = default;

void QuoxelSync::reloadDirectoryURLs() {
  UrlSet urls;
  for (const std::string& path : enabledPaths(SharedSettings::of(platform_))) {
    urls.insert(Url::fileURLWithPath(path));
  }
  finder_.setDirectoryURLs(std::move(urls));
}

void QuoxelSync::folderUpdatesLinkChanged(const Status& link) {
  if (!link.ok()) {
    platform_.log.log(LogLevel::kError,
                      "watched folders will not follow changes until the session bus answers: "
                      "FolderDidUpdate cannot be heard: " +
                          link.message());
    return;
  }
  platform_.log.log(LogLevel::kDebug, "FolderDidUpdate is heard again");
  // Changes made while the bus was away went unannounced.
  reloadDirectoryURLs();
}

bool QuoxelSync::waitUntilListening(std::chrono::milliseconds timeout) {
  return !cancellable_.empty() && cancellable_.front()->waitUntilListening(timeout);
}

}  // namespace quoxel
