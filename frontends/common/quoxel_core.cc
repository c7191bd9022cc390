#include "frontends/common/quoxel_core.h"

#include <cstdio>
#include <exception>

#include "actions/perform_menu_command.h"
#include "frontends/common/coalescing_notification_center.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/linux/process_environment.h"

namespace quoxel {
namespace {

// Long enough to take a write and its notification as one change, short enough to feel at once.
constexpr guint kRefreshDelayMs = 100;

// What `build` returns; when it throws, nothing (a value-initialised result), the failure logged.
template <typename Build>
auto builtOrNothing(Log& log, Build build) -> decltype(build()) {
  try {
    return build();
  } catch (const std::exception& error) {
    log.log(LogLevel::kError, formatLogMessage("cannot build the menu: %@", {error.what()}));
  } catch (...) {
    log.log(LogLevel::kError, "cannot build the menu");
  }
  return {};
}

void freeWeakRef(GWeakRef* ref) {
  g_weak_ref_clear(ref);
  delete ref;
}

}  // namespace

QuoxelCore* QuoxelCore::shared(AlertPresenter& alerts, bool showsIcons) {
  static std::mutex mutex;
  static QuoxelCore* core = nullptr;  // never destroyed: the module stays loaded until exit
  std::lock_guard<std::mutex> lock(mutex);
  if (core != nullptr) return core;
  try {
    LinuxPlatformOptions options;
    options.alerts = &alerts;
    // Anyone on the session bus can post: a flood must not queue up work in the file manager.
    options.wrapNotifications = makeCoalescingNotificationCenter;
    std::unique_ptr<LinuxPlatform> platform = LinuxPlatform::create(options);
    if (!platform) {
      std::fprintf(stderr, "quoxel: cannot start the extension: the platform is unavailable\n");
      return nullptr;
    }
    core = new QuoxelCore(std::move(platform), showsIcons);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quoxel: cannot start the extension: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "quoxel: cannot start the extension\n");
  }
  return core;
}

QuoxelCore::QuoxelCore(std::unique_ptr<LinuxPlatform> platform, bool showsIcons)
    : linux_(std::move(platform)),
      sync_(std::make_unique<QuoxelSync>(linux_->platform())),
      showsIcons_(showsIcons),
      icons_(linux_->platform().images, linux_->platform().log, userIconCacheFolder()) {
  sync_->setShowsMenuItemImages(showsIcons);
  // Set after start-up: the first hand-over of the watched folders needs no refresh.
  linux_->platform().finder.setDirectoryObserver([this](const UrlSet&) { scheduleRefresh(); });
  // Once the bus is back after a restart, changes may have gone unannounced.
  Result<std::unique_ptr<Subscription>> actions = linux_->platform().notifications.subscribe(
      "ActionDidUpdate", [this] { scheduleRefresh(); },
      [this](const Status& link) {
        if (link.ok()) scheduleRefresh();
      });
  if (actions.ok()) actionUpdates_ = std::move(actions).value();
  settingsFile_ = std::make_unique<SettingsFileMonitor>(
      plistSuiteFile(userConfigFolder(), kSharedSuiteName), [this] { scheduleRefresh(); });
  if (!settingsFile_->error().empty()) {
    linux_->platform().log.log(LogLevel::kError, settingsFile_->error());
  }
}

std::vector<FrontendItem> QuoxelCore::menuItems(MenuKind kind, MenuPlace place,
                                                const MenuContext& context) {
  std::shared_ptr<const Menu> built = menu(kind, context);
  if (!built) return {};
  return menuItems(*built, place, context);
}

std::shared_ptr<const Menu> QuoxelCore::menu(MenuKind kind, const MenuContext& context) {
  return builtOrNothing(platform().log, [&]() -> std::shared_ptr<const Menu> {
    platform().finder.setSelection(context.selection, context.targeted);
    return sync_->menuForMenuKind(kind);
  });
}

std::vector<FrontendItem> QuoxelCore::menuItems(const Menu& menu, MenuPlace place,
                                                const MenuContext& context) {
  return builtOrNothing(platform().log, [&] {
    IconResolver icons;
    if (showsIcons_) icons = [this](const Image& image) { return icons_.iconFor(image); };
    return frontendItems(menu, place, std::make_shared<const MenuContext>(context), icons);
  });
}

bool QuoxelCore::sameItems(const Menu& a, const Menu& b) {
  SameIcon sameIcon;
  if (showsIcons_)
    sameIcon = [this](const Image& x, const Image& y) { return icons_.sameIcon(x, y); };
  return sameFrontendItems(a, b, sameIcon);
}

FrontendItem QuoxelCore::toolbarItem() {
  FrontendItem item;
  item.name = "Quoxel::toolbar";
  try {
    const std::string name = sync_->toolbarItemName();
    item.label = escapeMnemonics(name);
    item.tip = sync_->toolbarItemToolTip();
    if (item.tip.empty()) item.tip = name;
    if (showsIcons_) {
      if (std::optional<Image> image = sync_->toolbarItemImage())
        item.icon = icons_.iconFor(*image);
    }
  } catch (const std::exception& error) {
    platform().log.log(LogLevel::kError,
                       formatLogMessage("cannot build the toolbar item: %@", {error.what()}));
  }
  if (item.label.empty()) item.label = "Quoxel";
  if (item.tip.empty()) item.tip = "Quoxel";
  return item;
}

void QuoxelCore::activate(const Activation& activation) {
  try {
    if (activation.context) {
      platform().finder.setSelection(activation.context->selection, activation.context->targeted);
    }
    performMenuCommand(*sync_, activation.item);
  } catch (const std::exception& error) {
    platform().log.log(LogLevel::kError,
                       formatLogMessage("cannot run the menu command: %@", {error.what()}));
  } catch (...) {
    platform().log.log(LogLevel::kError, "cannot run the menu command");
  }
}

void QuoxelCore::watchProvider(GObject* provider, EmitItemsUpdated emit) {
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, provider);
  std::lock_guard<std::mutex> lock(mutex_);
  watched_.push_back(Watched{{ref, freeWeakRef}, emit});
}

void QuoxelCore::scheduleRefresh() {
  // Notifications arrive on the notification thread; file managers take signals on the main
  // thread.
  if (!refreshPending_.exchange(true)) {
    g_timeout_add(kRefreshDelayMs, &QuoxelCore::refreshProviders, this);
  }
}

gboolean QuoxelCore::refreshProviders(gpointer data) {
  auto* core = static_cast<QuoxelCore*>(data);
  core->refreshPending_ = false;
  std::vector<std::pair<GObject*, EmitItemsUpdated>> live;
  {
    std::lock_guard<std::mutex> lock(core->mutex_);
    std::erase_if(core->watched_, [&live](const Watched& watched) {
      auto* provider = static_cast<GObject*>(g_weak_ref_get(watched.provider.get()));
      if (provider == nullptr) return true;
      live.emplace_back(provider, watched.emit);
      return false;
    });
  }
  for (auto& [provider, emit] : live) {
    emit(provider);
    g_object_unref(provider);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace quoxel
