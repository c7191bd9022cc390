#include "platform/memory/memory_platform.h"

#include "platform/memory/memory_alert_presenter.h"
#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_content_types.h"
#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_desktop_notifications.h"
#include "platform/memory/memory_extension_management.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_log.h"
#include "platform/memory/memory_notification_center.h"
#include "platform/memory/memory_open_panel.h"
#include "platform/memory/memory_terminals.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {

MemoryPlatform::MemoryPlatform()
    : defaults_(std::make_unique<MemoryDefaults>()),
      extensionManagement_(std::make_unique<MemoryExtensionManagement>()),
      mainBundle_(std::make_unique<MemoryBundle>()),
      images_(std::make_unique<MemoryImageService>()),
      notifications_(std::make_unique<MemoryNotificationCenter>()),
      log_(std::make_unique<MemoryLog>()),
      workspace_(std::make_unique<MemoryWorkspace>()),
      userTasks_(std::make_unique<MemoryUserUnixTasks>()),
      files_(std::make_unique<MemoryFileSystem>()),
      alerts_(std::make_unique<MemoryAlertPresenter>()),
      openPanel_(std::make_unique<MemoryOpenPanel>()),
      desktopNotifications_(std::make_unique<MemoryDesktopNotifications>()),
      contentTypes_(std::make_unique<MemoryContentTypes>()),
      terminals_(std::make_unique<MemoryTerminals>()),
      platform_{*defaults_,      *extensionManagement_,
                *mainBundle_,    *images_,
                *notifications_, *log_,
                *workspace_,     *userTasks_,
                *files_,         *alerts_,
                *openPanel_,     *desktopNotifications_,
                *contentTypes_,  *terminals_} {}

MemoryPlatform::~MemoryPlatform() {
  // Completions may still be on their way to services that are about to go.
  workspace_->waitForPendingCompletions();
  userTasks_->waitForPendingCompletions();
}

}  // namespace quoxel
