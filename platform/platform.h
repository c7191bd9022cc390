#ifndef QUOXEL_PLATFORM_PLATFORM_H_
#define QUOXEL_PLATFORM_PLATFORM_H_

#include <memory>

#include "platform/alert.h"
#include "platform/bundle.h"
#include "platform/content_types.h"
#include "platform/defaults.h"
#include "platform/desktop_notifications.h"
#include "platform/extension_management.h"
#include "platform/file_system.h"
#include "platform/image_service.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/once_values.h"
#include "platform/open_panel.h"
#include "platform/terminals.h"
#include "platform/user_unix_task.h"
#include "platform/workspace.h"

namespace quoxel {

// Every operating-system service the core uses. The core receives a Platform& and reaches the
// system only through it; whoever made the services owns them and outlives the core.
struct Platform {
  Defaults& defaults;
  ExtensionManagement& extensionManagement;
  Bundle& mainBundle;
  ImageService& images;
  DistributedNotificationCenter& notifications;
  Log& log;
  Workspace& workspace;
  UserUnixTasks& userTasks;
  FileSystem& files;
  AlertPresenter& alerts;
  OpenPanel& openPanel;
  DesktopNotifications& desktopNotifications;
  ContentTypes& contentTypes;
  Terminals& terminals;
  // What the core computes once for these services (the Application Scripts folder...); shared
  // by copies of this struct, released with the last of them.
  std::shared_ptr<OnceValues> onceValues = std::make_shared<OnceValues>();
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_PLATFORM_H_
