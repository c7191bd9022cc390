#ifndef QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WATCH_H_
#define QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WATCH_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/settings_file_monitor.h"
#include "platform/platform.h"

namespace quoxel::settings {

// Calls `changed` on the main thread soon after the settings may have changed elsewhere: a
// FolderDidUpdate or ActionDidUpdate notification, or a change of the settings file on disk
// (an edit by hand, a program that posts nothing). Bursts make one call. Made and destroyed on
// the main thread; after destruction `changed` is not called again.
class SettingsWatch {
 public:
  SettingsWatch(Platform& platform, const std::string& settingsFile, std::function<void()> changed);
  ~SettingsWatch();
  SettingsWatch(const SettingsWatch&) = delete;
  SettingsWatch& operator=(const SettingsWatch&) = delete;

  // Why changes made elsewhere are not all seen (no session bus, no file monitor), or "".
  const std::string& problem() const { return problem_; }

 private:
  struct State;

  std::shared_ptr<State> state_;
  std::vector<std::unique_ptr<Subscription>> subscriptions_;
  std::unique_ptr<SettingsFileMonitor> file_;
  std::string problem_;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WATCH_H_
