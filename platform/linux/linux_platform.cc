#include "platform/linux/linux_platform.h"

#include <optional>
#include <utility>

#include "platform/linux/dbus_desktop_notifications.h"
#include "platform/linux/dbus_notification_center.h"
#include "platform/linux/journal_log.h"
#include "platform/linux/linux_bundle.h"
#include "platform/linux/linux_content_types.h"
#include "platform/linux/linux_extension_management.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_image_service.h"
#include "platform/linux/linux_program_checks.h"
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
  // Each service in list order, from its own factory; the host's alerts and open panel stand
  // in for ours when it gives them.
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
        alerts_(options.alerts == nullptr ? makeTerminalAlertPresenter() : nullptr),
        openPanel_(options.openPanel == nullptr ? makeTerminalOpenPanel(options.panelFolder)
                                                : nullptr),
        contentTypes_(makeLinuxContentTypes()),
        terminals_(makeLinuxTerminals()),
        programs_(makeLinuxProgramChecks()) {
#define QUOXEL_LINUX_SERVICE_POINTER(Interface, member) .member = member##_.get(),
    ServicePointers services{QUOXEL_PLATFORM_SERVICES(QUOXEL_LINUX_SERVICE_POINTER)};
#undef QUOXEL_LINUX_SERVICE_POINTER
    if (options.alerts != nullptr) services.alerts = options.alerts;
    if (options.openPanel != nullptr) services.openPanel = options.openPanel;
    platform_.emplace(makePlatform(services));
  }

  // This body runs before the members are destroyed, so both waits find every service still alive.
  ~LinuxPlatformServices() override {
    // Completions may still be on their way to services that are about to go.
    workspace_->waitForPendingCompletions();
    userTasks_->waitForPendingCompletions();
  }

  Platform& platform() override { return *platform_; }

 private:
#define QUOXEL_LINUX_SERVICE_MEMBER(Interface, member) std::unique_ptr<Interface> member##_;
  QUOXEL_PLATFORM_SERVICES(QUOXEL_LINUX_SERVICE_MEMBER)
#undef QUOXEL_LINUX_SERVICE_MEMBER
  // Made last, of the services above (a Platform holds references, so it cannot wait unset).
  std::optional<Platform> platform_;
};

}  // namespace

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(const LinuxPlatformOptions& options) {
  return std::make_unique<LinuxPlatformServices>(options);
}

}  // namespace quoxel
