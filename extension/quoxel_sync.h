#ifndef QUOXEL_EXTENSION_QUOXEL_SYNC_H_
#define QUOXEL_EXTENSION_QUOXEL_SYNC_H_

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/menu.h"
#include "extension/finder_sync_controller.h"
#include "extension/menu_context.h"
#include "platform/platform.h"

namespace quoxel {

class ActionModel;
class ConditionTargets;

// The extension's principal object: one per process, made by the host (a file-manager module,
// the quoxel command) after it made the platform. Start-up, the watched folders, menus and the
// toolbar button are in this library; what a chosen menu item does is in commands/.
// Host callbacks may come from any thread.
class QuoxelSync {
 public:
  // Logs the launch line, hands the enabled folders to the host (to finder(), whose observer is
  // `directoryObserver` from the first hand-over on) and subscribes to
  // FolderDidUpdate without waiting for the bus. Without a session bus: one logged error, no
  // live reload. While the bus cannot be reached: one logged error, and once FolderDidUpdate is
  // heard again a logged recovery and a reload, since changes may have been missed.
  explicit QuoxelSync(Platform& platform, DirectoryObserver directoryObserver = {});
  ~QuoxelSync();
  QuoxelSync(const QuoxelSync&) = delete;
  QuoxelSync& operator=(const QuoxelSync&) = delete;

  // Recomputes the watched set from the shared folder list and hands it to the host.
  void reloadDirectoryURLs();

  // Waits up to `timeout` until FolderDidUpdate is heard; false on timeout or without a bus.
  bool waitUntilListening(std::chrono::milliseconds timeout);

  // The selection of `context`, or else its targeted folder; not filtered.
  std::vector<Url> selectionURLs(const MenuContext& context) const;
  // The entries of selectionURLs(context) inside a watched folder, in the same order.
  std::vector<Url> targetURLs(const MenuContext& context) const;

  // A new menu for `context`.
  std::unique_ptr<Menu> menuForMenuKind(MenuKind kind, const MenuContext& context);
  // Appends the items of the actions whose conditions hold for the targets of `context`, each in
  // its submenu (or the add-current-folder item when there are no targets), a separator before each
  // item of an action with separatorBefore (none first in a menu, never two in a row), then the
  // configuration item unless `hidesConfigItem`. An action left out keeps its index: items are
  // tagged and keyed by the action's place among all enabled actions.
  void fillMenu(Menu& menu, bool hidesConfigItem, const MenuContext& context);
  // The item of the action at `index` among the enabled ones, titled with its name in the
  // bundle's preferred localizations (computed afresh; the overload takes them as given).
  MenuItem actionMenuItem(std::size_t index, const ActionModel& action) const;
  MenuItem actionMenuItem(std::size_t index, const ActionModel& action,
                          std::span<const std::string> languages) const;
  // Titled with the localized text of "add_current_folder", the name of the folder `context`
  // targets in place of its "%@" (a text without "%@", or no targeted folder, leaves the text as
  // it is).
  MenuItem addFolderMenuItem(const MenuContext& context) const;
  // Whether menu items carry images (true unless set). A host that shows no images in its menus
  // turns them off, and menus then cost no image work at all.
  void setShowsMenuItemImages(bool shows);

  std::string toolbarItemName() const;
  std::string toolbarItemToolTip() const;
  std::optional<Image> toolbarItemImage() const;

  Platform& platform() const { return platform_; }
  // The watched set handed to the host, and the host's observer of it.
  FinderSyncController& finder() { return finder_; }

 private:
  void folderUpdatesLinkChanged(const Status& link);
  // selectionURLs(context), and in `knownTypes` what the host knows of each one's content type
  // ("" for unknown).
  std::vector<Url> selection(const MenuContext& context,
                             std::vector<std::string>& knownTypes) const;
  // targetURLs(context) with what the host knows of their content types, for the actions'
  // conditions.
  ConditionTargets conditionTargets(const MenuContext& context) const;
  void fillMenu(Menu& menu, bool hidesConfigItem, const MenuContext& context,
                ConditionTargets& targets);
  // The bundle's image `name` for a menu item; none when items carry no images.
  std::optional<Image> menuImageNamed(std::string_view name) const;

  Platform& platform_;
  std::atomic<bool> showsMenuItemImages_{true};
  FinderSyncController finder_;  // outlives the subscriptions, which reload it
  std::vector<std::unique_ptr<Subscription>> cancellable_;
};

}  // namespace quoxel

#endif  // QUOXEL_EXTENSION_QUOXEL_SYNC_H_
