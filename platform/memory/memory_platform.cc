/*
 * Builds one in-memory object per row of QUOXEL_PLATFORM_SERVICES, gives their addresses to
 * makePlatform, and on destruction waits for the workers of the workspace and user tasks before
 * any service goes.
 */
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
#include "platform/memory/memory_program_checks.h"
#include "platform/memory/memory_terminals.h"
#include "platform/memory/memory_user_unix_tasks.h"
#include "platform/memory/memory_workspace.h"

namespace quoxel {

// Each service in list order, then the platform of them all.
#define QUOXEL_MEMORY_SERVICE_MAKE(Interface, member) \
  member##_(std::make_unique<Memory##Interface>()),
// For the row (Log, log) this gives ".log = log_.get(),". platform_ is declared after all the
// service members, so these pointers are set by the time it reads them.
#define QUOXEL_MEMORY_SERVICE_POINTER(Interface, member) .member = member##_.get(),
MemoryPlatform::MemoryPlatform()
    : QUOXEL_PLATFORM_SERVICES(QUOXEL_MEMORY_SERVICE_MAKE)
          platform_(makePlatform({QUOXEL_PLATFORM_SERVICES(QUOXEL_MEMORY_SERVICE_POINTER)})) {}
#undef QUOXEL_MEMORY_SERVICE_MAKE
#undef QUOXEL_MEMORY_SERVICE_POINTER

MemoryPlatform::~MemoryPlatform() {
  // Completions may still be on their way to services that are about to go.
  workspace_->waitForPendingCompletions();
  // Both waits belong in the destructor body, since members are destroyed only after it, last
  // declared first.
  userTasks_->waitForPendingCompletions();
}

}  // namespace quoxel
