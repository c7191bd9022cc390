#ifndef QUOXEL_FRONTENDS_COMMON_SETTINGS_FILE_MONITOR_H_
#define QUOXEL_FRONTENDS_COMMON_SETTINGS_FILE_MONITOR_H_

#include <gio/gio.h>

#include <functional>
#include <string>

namespace quoxel {

// Watches one file through its folder, so that every way of changing it is seen: written in
// place, replaced by a rename (as the settings are written), created, removed. Another program
// may change the settings without posting a notification.
class SettingsFileMonitor final {
 public:
  // Calls `changed` after each event that touches `file`, on the GLib main context that is the
  // thread default of the calling thread (make it on the main thread to be called there). A
  // folder that does not exist yet is watched from when it appears. When no monitor can be made,
  // `changed` is never called and error() says why.
  SettingsFileMonitor(const std::string& file, std::function<void()> changed);
  ~SettingsFileMonitor();
  SettingsFileMonitor(const SettingsFileMonitor&) = delete;
  SettingsFileMonitor& operator=(const SettingsFileMonitor&) = delete;

  // Why no monitor could be made; "" when it watches.
  const std::string& error() const { return error_; }

 private:
  static void onChanged(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent, gpointer self);

  std::string name_;  // the file's name in its folder
  std::function<void()> changed_;
  GFileMonitor* monitor_ = nullptr;
  std::string error_;
};

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_SETTINGS_FILE_MONITOR_H_
