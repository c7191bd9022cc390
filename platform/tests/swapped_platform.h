#ifndef QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_
#define QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_

#include "platform/platform.h"

namespace quoxel {

// The services to put in place of a platform's own; null keeps the platform's.
struct SwappedServices {
  Defaults* defaults = nullptr;
  ExtensionManagement* extensionManagement = nullptr;
  Bundle* mainBundle = nullptr;
  ImageService* images = nullptr;
  DistributedNotificationCenter* notifications = nullptr;
  Log* log = nullptr;
  Workspace* workspace = nullptr;
  UserUnixTasks* userTasks = nullptr;
  FileSystem* files = nullptr;
  AlertPresenter* alerts = nullptr;
  OpenPanel* openPanel = nullptr;
  DesktopNotifications* desktopNotifications = nullptr;
  ContentTypes* contentTypes = nullptr;
  Terminals* terminals = nullptr;
};

// `base`'s services with those of `swapped` in their place, for tests and benchmarks:
// withServices(linux->platform(), {.log = &memoryLog}). The result has once-made values of its
// own (what the core computed for `base` may not hold for the swapped services).
inline Platform withServices(const Platform& base, const SwappedServices& swapped) {
  auto either = [](auto* replacement, auto& own) -> decltype(own) {
    return replacement != nullptr ? *replacement : own;
  };
  return Platform{either(swapped.defaults, base.defaults),
                  either(swapped.extensionManagement, base.extensionManagement),
                  either(swapped.mainBundle, base.mainBundle),
                  either(swapped.images, base.images),
                  either(swapped.notifications, base.notifications),
                  either(swapped.log, base.log),
                  either(swapped.workspace, base.workspace),
                  either(swapped.userTasks, base.userTasks),
                  either(swapped.files, base.files),
                  either(swapped.alerts, base.alerts),
                  either(swapped.openPanel, base.openPanel),
                  either(swapped.desktopNotifications, base.desktopNotifications),
                  either(swapped.contentTypes, base.contentTypes),
                  either(swapped.terminals, base.terminals)};
}

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_SWAPPED_PLATFORM_H_
