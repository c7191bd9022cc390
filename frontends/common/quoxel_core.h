#ifndef QUOXEL_FRONTENDS_COMMON_QUOXEL_CORE_H_
#define QUOXEL_FRONTENDS_COMMON_QUOXEL_CORE_H_

#include <glib-object.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "extension/quoxel_sync.h"
#include "frontends/common/icon_cache.h"
#include "frontends/common/menu_tree.h"
#include "frontends/common/settings_file_monitor.h"
#include "platform/linux/linux_platform.h"

namespace quoxel {

// The extension core of a file-manager process: the Linux platform and the one QuoxelSync. A
// file manager never unloads its modules, so the core lives until the process ends. Menus are
// built and items activated on the file manager's main thread.
class QuoxelCore final {
 public:
  // Asks a provider object to tell its file manager that its items changed. Main thread.
  using EmitItemsUpdated = void (*)(GObject* provider);

  // The process's core, made on the first call with `alerts` (the toolkit's alert presenter,
  // which must live as long as the process) and `showsIcons` (whether the file manager shows
  // icons in its menus: when not, menus cost no image work at all); later calls ignore both. Null
  // when the core cannot be made; the reason went to standard error, and later calls try again.
  static QuoxelCore* shared(AlertPresenter& alerts, bool showsIcons);

  // The items of the extension's menu of `kind` for `context`, named for `place` and bound to
  // `context`. Empty where menu() is null.
  std::vector<FrontendItem> menuItems(MenuKind kind, MenuPlace place, const MenuContext& context);

  // The extension's menu of `kind` for `context`. Null for a context menu of items none of which
  // lies in a watched folder, and when the core fails (logged).
  std::shared_ptr<const Menu> menu(MenuKind kind, const MenuContext& context);

  // The items of `menu`, bound to `binding`, named for `place`. Empty when the core fails
  // (logged).
  std::vector<FrontendItem> menuItems(const Menu& menu, MenuPlace place,
                                      std::shared_ptr<ContextBinding> binding);

  // Whether menuItems gives `a` and `b` equal items, for the same place and context, for as long
  // as both menus live.
  bool sameItems(const Menu& a, const Menu& b);

  // The toolbar button: name, tool tip and image of the extension, without command or children.
  FrontendItem toolbarItem();

  // Delivers the command of a chosen item for the selection its menu was built for. Returns at
  // once; the outcome arrives on worker threads. An application action whose program is missing
  // is not sent to the runner: an alert names the action and the program. Adding a folder is
  // confirmed to the user once the folder is watched ("Quoxel now watches ~/Downloads"), or its
  // failure shown.
  void activate(const Activation& activation);

  // Calls `emit` with `provider` on the main thread after the settings change, for as long as
  // `provider` lives: after FolderDidUpdate, ActionDidUpdate and any change of the settings file
  // on disk (file managers that cache items must not show stale ones). A burst of changes gives
  // one call, about a tenth of a second after the first.
  void watchProvider(GObject* provider, EmitItemsUpdated emit);

  Platform& platform() { return linux_->platform(); }

 private:
  struct AwaitedFolder {
    Url folder;
    std::chrono::steady_clock::time_point until;
  };
  struct Watched {
    std::unique_ptr<GWeakRef, void (*)(GWeakRef*)> provider;
    EmitItemsUpdated emit;
  };

  QuoxelCore(std::unique_ptr<LinuxPlatform> platform, bool showsIcons);
  void scheduleRefresh();
  // What stops the application of the action `item` runs from starting, for the user
  // ("“Open in Mousepad” could not start /usr/bin/mousepad: no such file"); nullopt when nothing
  // does, or `item` runs no application.
  std::optional<std::string> missingProgram(const MenuItem& item);
  // The completion of a request to watch `folder`, which is awaited in the watched set from now.
  CommandCompletion awaitAddedFolder(const Url& folder);
  // Tells the user when the awaited folder is watched. Any thread.
  void confirmAddedFolder();
  static gboolean refreshProviders(gpointer core);

  std::unique_ptr<LinuxPlatform> linux_;
  std::unique_ptr<QuoxelSync> sync_;
  const bool showsIcons_;
  IconCache icons_;
  std::mutex mutex_;
  std::vector<Watched> watched_;
  std::optional<AwaitedFolder> awaitedFolder_;  // the last folder the user asked to watch
  std::atomic<bool> refreshPending_{false};
  std::unique_ptr<Subscription> actionUpdates_;
  std::unique_ptr<SettingsFileMonitor> settingsFile_;
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_QUOXEL_CORE_H_
