#include "platform/linux/linux_platform.h"

#include <utility>

#include "platform/linux/dbus_desktop_notifications.h"
#include "platform/linux/dbus_notification_center.h"
#include "platform/linux/journal_log.h"
#include "platform/linux/linux_bundle.h"
#include "platform/linux/linux_content_types.h"
#include "platform/linux/linux_extension_management.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_image_service.h"
#include "platform/linux/linux_terminals.h"
#include "platform/linux/linux_user_unix_tasks.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/linux/process_environment.h"
#include "platform/linux/terminal_alert_presenter.h"
#include "platform/linux/terminal_open_panel.h"

namespace quoxel {

namespace {

// Names the Application Scripts folder when the main bundle has no identifier.
constexpr const char* kDefaultBundleIdentifier = "org.quoxel.Quoxel";

class LinuxPlatformServices final : public LinuxPlatform {
 public:
  explicit LinuxPlatformServices(const LinuxPlatformOptions& options)
      : defaults_(makePlistFileDefaults(userConfigFolder())),
        extensionManagement_(makeLinuxExtensionManagement()),
        images_(makeLinuxImageService()),
        mainBundle_(makeLinuxBundle(
            options.bundlePath.empty() ? locateMainBundlePath() : options.bundlePath, *images_)),
        notifications_(options.wrapNotifications
                           ? options.wrapNotifications(makeDbusNotificationCenter())
                           : makeDbusNotificationCenter()),
        desktopNotifications_(makeDbusDesktopNotifications()),
        log_(makeJournalLog(options.verbose)),
        workspace_(makeLinuxWorkspace()),
        files_(makeLinuxFileSystem(
            mainBundle_->bundleIdentifier().value_or(kDefaultBundleIdentifier))),
        userTasks_(makeLinuxUserUnixTasks(*files_)),
        ownAlerts_(options.alerts == nullptr ? makeTerminalAlertPresenter() : nullptr),
        ownOpenPanel_(options.openPanel == nullptr ? makeTerminalOpenPanel(options.panelFolder)
                                                   : nullptr),
        contentTypes_(makeLinuxContentTypes()),
        terminals_(makeLinuxTerminals()),
        platform_{*defaults_,
                  *extensionManagement_,
                  *mainBundle_,
                  *images_,
                  *notifications_,
                  *log_,
                  *workspace_,
                  *userTasks_,
                  *files_,
                  options.alerts != nullptr ? *options.alerts : *ownAlerts_,
                  options.openPanel != nullptr ? *options.openPanel : *ownOpenPanel_,
                  *desktopNotifications_,
                  *contentTypes_,
                  *terminals_} {}

  ~LinuxPlatformServices() override {
    // Completions may still be on their way to services that are about to go.
    workspace_->waitForPendingCompletions();
    userTasks_->waitForPendingCompletions();
  }

  Platform& platform() override { return platform_; }

 private:
  std::unique_ptr<Defaults> defaults_;
  std::unique_ptr<ExtensionManagement> extensionManagement_;
  std::unique_ptr<ImageService> images_;
  std::unique_ptr<Bundle> mainBundle_;
  std::unique_ptr<DistributedNotificationCenter> notifications_;
  std::unique_ptr<DesktopNotifications> desktopNotifications_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<UserUnixTasks> userTasks_;
  std::unique_ptr<AlertPresenter> ownAlerts_;
  std::unique_ptr<OpenPanel> ownOpenPanel_;
  std::unique_ptr<ContentTypes> contentTypes_;
  std::unique_ptr<Terminals> terminals_;
  Platform platform_;
};

}  // namespace

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(const LinuxPlatformOptions& options) {
  return std::make_unique<LinuxPlatformServices>(options);
}

}  // namespace quoxel
