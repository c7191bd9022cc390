#ifndef QUOXEL_PLATFORM_PLATFORM_H_
#define QUOXEL_PLATFORM_PLATFORM_H_

#include <memory>

#include "base/once_values.h"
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
#include "platform/open_panel.h"
#include "platform/program_checks.h"
#include "platform/terminals.h"
#include "platform/user_unix_task.h"
#include "platform/workspace.h"

namespace quoxel {

// Every service, one row each, in the order the assemblies make them (a later one may use an
// earlier one): SERVICE(Interface, member).
#define QUOXEL_PLATFORM_SERVICES(SERVICE)               \
  SERVICE(Defaults, defaults)                           \
  SERVICE(ExtensionManagement, extensionManagement)     \
  SERVICE(ImageService, images)                         \
  SERVICE(Bundle, mainBundle)                           \
  SERVICE(DistributedNotificationCenter, notifications) \
  SERVICE(DesktopNotifications, desktopNotifications)   \
  SERVICE(Log, log)                                     \
  SERVICE(Workspace, workspace)                         \
  SERVICE(FileSystem, files)                            \
  SERVICE(UserUnixTasks, userTasks)                     \
  SERVICE(AlertPresenter, alerts)                       \
  SERVICE(OpenPanel, openPanel)                         \
  SERVICE(ContentTypes, contentTypes)                   \
  SERVICE(Terminals, terminals)                         \
  SERVICE(ProgramChecks, programs)

#define QUOXEL_SERVICE_REFERENCE(Interface, member) Interface& member;
#define QUOXEL_SERVICE_POINTER(Interface, member) Interface* member = nullptr;

// Every operating-system service the core uses. The core receives a Platform& and reaches the
// system only through it; whoever made the services owns them and outlives the core.
struct Platform {
  QUOXEL_PLATFORM_SERVICES(QUOXEL_SERVICE_REFERENCE)
  // What the core computes once for these services (the Application Scripts folder...); shared
  // by copies of this struct, released with the last of them.
  std::shared_ptr<OnceValues> onceValues = std::make_shared<OnceValues>();
};

// The services of a platform as pointers, for whoever assembles one: not owned.
struct ServicePointers {
  QUOXEL_PLATFORM_SERVICES(QUOXEL_SERVICE_POINTER)
};

#undef QUOXEL_SERVICE_REFERENCE
#undef QUOXEL_SERVICE_POINTER

// The platform of `services`, with once-made values of its own. Every pointer must be set, and
// each service must outlive the platform and its copies.
Platform makePlatform(const ServicePointers& services);

// The services `platform` reaches.
ServicePointers pointersOf(const Platform& platform);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_PLATFORM_H_
