#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

namespace quoxel {

class MemoryDefaults;
class MemoryExtensionManagement;
class MemoryBundle;
class MemoryImageService;
class MemoryNotificationCenter;
class MemoryLog;
class MemoryWorkspace;
class MemoryUserUnixTasks;
class MemoryFileSystem;
class MemoryAlertPresenter;
class MemoryOpenPanel;
class MemoryDesktopNotifications;
class MemoryContentTypes;
class MemoryTerminals;

// Every service in memory, for tests: each concrete service is reachable to script its answers
// and to read what the core did (log lines, alerts shown, URLs opened, tasks started...).
class MemoryPlatform {
 public:
  MemoryPlatform();
  ~MemoryPlatform();
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  Platform& platform() { return platform_; }

  MemoryDefaults& defaults() { return *defaults_; }
  MemoryExtensionManagement& extensionManagement() { return *extensionManagement_; }
  MemoryBundle& mainBundle() { return *mainBundle_; }
  MemoryImageService& images() { return *images_; }
  MemoryNotificationCenter& notifications() { return *notifications_; }
  MemoryLog& log() { return *log_; }
  MemoryWorkspace& workspace() { return *workspace_; }
  MemoryUserUnixTasks& userTasks() { return *userTasks_; }
  MemoryFileSystem& files() { return *files_; }
  MemoryAlertPresenter& alerts() { return *alerts_; }
  MemoryOpenPanel& openPanel() { return *openPanel_; }
  MemoryDesktopNotifications& desktopNotifications() { return *desktopNotifications_; }
  MemoryContentTypes& contentTypes() { return *contentTypes_; }
  MemoryTerminals& terminals() { return *terminals_; }

 private:
  std::unique_ptr<MemoryDefaults> defaults_;
  std::unique_ptr<MemoryExtensionManagement> extensionManagement_;
  std::unique_ptr<MemoryBundle> mainBundle_;
  std::unique_ptr<MemoryImageService> images_;
  std::unique_ptr<MemoryNotificationCenter> notifications_;
  std::unique_ptr<MemoryLog> log_;
  std::unique_ptr<MemoryWorkspace> workspace_;
  std::unique_ptr<MemoryUserUnixTasks> userTasks_;
  std::unique_ptr<MemoryFileSystem> files_;
  std::unique_ptr<MemoryAlertPresenter> alerts_;
  std::unique_ptr<MemoryOpenPanel> openPanel_;
  std::unique_ptr<MemoryDesktopNotifications> desktopNotifications_;
  std::unique_ptr<MemoryContentTypes> contentTypes_;
  std::unique_ptr<MemoryTerminals> terminals_;
  Platform platform_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_
