#include "frontends/common/quoxel_core.h"

#include <cstdio>
#include <exception>
#include <thread>

#include "base/log_format.h"
#include "commands/chosen_action.h"
#include "commands/error_alert.h"
#include "commands/menu_commands.h"
#include "extension/watched_prefixes.h"
#include "frontends/common/coalescing_notification_center.h"
#include "frontends/common/desktop_notification.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/linux/process_environment.h"

namespace quoxel {
namespace {

// Long enough to take a write and its notification as one change, short enough to feel at once.
constexpr guint kRefreshDelayMs = 100;
// How long a folder the user asked to watch is awaited in the watched set: the runner may ask the
// user first.
constexpr std::chrono::minutes kAddFolderWait{5};

// `path` as people read it, the home folder as "~".
std::string homeRelative(const std::string& path) {
  const std::string home = g_get_home_dir();
  if (path == home) return "~";
  if (home.size() > 1 && path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
  return path;
}

std::string quoted(const std::string& text) { return "\u201c" + text + "\u201d"; }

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

// GLib registers the address of a GWeakRef with its object, so the reference must be cleared
// before its memory is freed.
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
  sync_->finder().setDirectoryObserver([this](const UrlSet&) {
    scheduleRefresh();
    confirmAddedFolder();
  });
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
  return menuItems(*built, place,
                   std::make_shared<ContextBinding>(
                       ContextBinding{std::make_shared<const MenuContext>(context)}));
}

std::shared_ptr<const Menu> QuoxelCore::menu(MenuKind kind, const MenuContext& context) {
  return builtOrNothing(platform().log, [&]() -> std::shared_ptr<const Menu> {
    // File managers ask in every folder; the extension's context menus of items belong to the
    // watched folders. A folder's background menu (and Caja's toolbar button) stands in for the
    // toolbar button, which shows the menu anywhere.
    if (kind == MenuKind::kContextualMenuForItems && sync_->targetURLs(context).empty()) {
      return nullptr;
    }
    return sync_->menuForMenuKind(kind, context);
  });
}

std::vector<FrontendItem> QuoxelCore::menuItems(const Menu& menu, MenuPlace place,
                                                std::shared_ptr<ContextBinding> binding) {
  return builtOrNothing(platform().log, [&] {
    IconResolver icons;
    if (showsIcons_) icons = [this](const Image& image) { return icons_.iconFor(image); };
    return frontendItems(menu, place, std::move(binding), icons);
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
    // The tip falls back to the name, and below to "Quoxel" if the name is empty too.
    if (item.tip.empty()) item.tip = name;
    if (showsIcons_) {
      if (std::optional<Image> image = sync_->toolbarItemImage())
        item.icon = icons_.iconFor(*image);
    }
  } catch (const std::exception& error) {
    platform().log.log(LogLevel::kError,
                       formatLogMessage("cannot build the toolbar item: %@", {error.what()}));
  }
  // Also reached after a caught exception: if reading the name threw, the button still gets a
  // label and a tip, and if only the image failed, the label and tip set before it stay.
  if (item.label.empty()) item.label = "Quoxel";
  if (item.tip.empty()) item.tip = "Quoxel";
  return item;
}

void QuoxelCore::activate(const Activation& activation) {
  try {
    // Read once: the next request may bind the item to another context.
    std::shared_ptr<const MenuContext> context =
        activation.binding ? activation.binding->context : nullptr;
    if (!context) context = std::make_shared<const MenuContext>();
    if (std::optional<std::string> missing = missingProgram(activation.item)) {
      // Told here, in the window the item was chosen in: the runner would tell it without the
      // action's name, in a window of its own.
      std::thread([this, message = std::move(*missing)] {
        platform().log.log(LogLevel::kError, message);
        showErrorAlert(platform(), message);
      }).detach();
      return;
    }
    CommandCompletion done;
    if (activation.item.command == MenuCommand::kAddFolder && context->targetedURL) {
      done = awaitAddedFolder(*context->targetedURL);
    }
    performMenuCommand(*sync_, activation.item, *context, std::move(done));
  } catch (const std::exception& error) {
    platform().log.log(LogLevel::kError,
                       formatLogMessage("cannot run the menu command: %@", {error.what()}));
  } catch (...) {
    platform().log.log(LogLevel::kError, "cannot run the menu command");
  }
}

std::optional<std::string> QuoxelCore::missingProgram(const MenuItem& item) {
  if (item.command != MenuCommand::kOpenApplication) return std::nullopt;
  // A changed action is the command's to tell.
  std::optional<ActionModel> action = actionOfItem(platform(), item);
  if (!action || !action->applicationPath) return std::nullopt;
  const std::string& path = *action->applicationPath;
  // An empty path is the runner's to refuse.
  if (path.empty() || g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return std::nullopt;
  // Named as the menu showed it.
  return quoted(item.title) + " could not start " + path + ": no such file";
}

CommandCompletion QuoxelCore::awaitAddedFolder(const Url& folder) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the request goes out: the runner may add it before the request's outcome is in.
    awaitedFolder_ = AwaitedFolder{folder, std::chrono::steady_clock::now() + kAddFolderWait};
  }
  return [this, folder](std::optional<std::string> failure) {
    if (!failure) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (awaitedFolder_ && awaitedFolder_->folder == folder) awaitedFolder_.reset();
    }
    Alert alert;
    alert.messageText = "Quoxel could not watch " + quoted(folder.lastPathComponent());
    alert.informativeText = *failure;
    alert.buttons.push_back(platform().mainBundle.localizedString("Okay"));
    platform().alerts.runModal(alert);
  };
}

void QuoxelCore::confirmAddedFolder() {
  std::optional<Url> added;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!awaitedFolder_) return;
    if (std::chrono::steady_clock::now() > awaitedFolder_->until) {
      awaitedFolder_.reset();
      return;
    }
    // Watched as the menus see it: inside a folder of the watched set.
    if (!WatchedPrefixes::of(platform())
             .forSnapshot(sync_->finder().directoryURLs())
             ->containsPrefixOf(awaitedFolder_->folder.path())) {
      return;
    }
    added = std::move(awaitedFolder_->folder);
    awaitedFolder_.reset();
  }
  std::string summary = platform().mainBundle.localizedString("Quoxel now watches %@");
  if (const std::size_t at = summary.find("%@"); at != std::string::npos) {
    summary.replace(at, 2, homeRelative(added->path()));
  }
  tellUser(platform(), std::move(summary));
}

void QuoxelCore::watchProvider(GObject* provider, EmitItemsUpdated emit) {
  // On the heap because its address must not change, while the Watched entries move as the vector
  // grows or is pruned.
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, provider);
  std::lock_guard<std::mutex> lock(mutex_);
  watched_.push_back(Watched{{ref, freeWeakRef}, emit});
}

void QuoxelCore::scheduleRefresh() {
  // Notifications arrive on the notification thread; file managers take signals on the main
  // thread.
  if (!refreshPending_.exchange(true)) {
    // Only the caller that turns the flag from false to true adds a timer: changes at 0, 30 and 90
    // ms give one refresh at about 100 ms. g_timeout_add uses the default main context, whichever
    // thread calls it.
    g_timeout_add(kRefreshDelayMs, &QuoxelCore::refreshProviders, this);
  }
}

gboolean QuoxelCore::refreshProviders(gpointer data) {
  auto* core = static_cast<QuoxelCore*>(data);
  // Cleared before the providers are called, so that a change arriving meanwhile starts a new
  // timer and is not lost.
  core->refreshPending_ = false;
  std::vector<std::pair<GObject*, EmitItemsUpdated>> live;
  {
    std::lock_guard<std::mutex> lock(core->mutex_);
    std::erase_if(core->watched_, [&live](const Watched& watched) {
      // Gives a strong reference, or null once the provider is gone, in which case the entry is
      // erased. The reference keeps the provider alive through its callback and is dropped after
      // it.
      auto* provider = static_cast<GObject*>(g_weak_ref_get(watched.provider.get()));
      if (provider == nullptr) return true;
      live.emplace_back(provider, watched.emit);
      return false;
    });
  }
  // Runs without the lock, so a callback may call watchProvider without a deadlock on mutex_.
  for (auto& [provider, emit] : live) {
    emit(provider);
    g_object_unref(provider);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace quoxel
