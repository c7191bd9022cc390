/*
 * Watches the folder of one file and passes on only the events that name that file. The
 * constructor stores the base name and connects the monitor, onChanged filters by that name, and
 * the destructor cuts the connection before it lets the monitor go.
 */
#include "frontends/common/settings_file_monitor.h"

namespace quoxel {
namespace {

// Writes in place come as bursts of "changed" events; the caller coalesces what is left.
constexpr int kRateLimitMs = 100;

// A null `file` never matches; events with no second file pass null for it.
bool isNamed(GFile* file, const std::string& name) {
  if (file == nullptr) return false;
  gchar* base = g_file_get_basename(file);
  const bool same = base != nullptr && name == base;
  g_free(base);
  return same;
}

}  // namespace

SettingsFileMonitor::SettingsFileMonitor(const std::string& file, std::function<void()> changed)
    : changed_(std::move(changed)) {
  GFile* path = g_file_new_for_path(file.c_str());
  GFile* folder = g_file_get_parent(path);
  gchar* base = g_file_get_basename(path);
  name_ = base != nullptr ? base : "";
  g_free(base);
  GError* failure = nullptr;
  if (folder != nullptr) {
    monitor_ = g_file_monitor_directory(folder, G_FILE_MONITOR_WATCH_MOVES, nullptr, &failure);
  }
  if (monitor_ != nullptr) {
    g_file_monitor_set_rate_limit(monitor_, kRateLimitMs);
    g_signal_connect(monitor_, "changed", G_CALLBACK(onChanged), this);
  } else {
    // No GError is set when the path has no parent, as for "/", hence the second text.
    error_ = "cannot watch " + file + ": " +
             (failure != nullptr ? failure->message : "the file has no folder");
  }
  g_clear_error(&failure);
  g_clear_object(&folder);
  g_object_unref(path);
}

SettingsFileMonitor::~SettingsFileMonitor() {
  if (monitor_ == nullptr) return;
  // Disconnected first, so that no late event reaches a destroyed object, even if something else
  // still holds the monitor.
  g_signal_handlers_disconnect_by_data(monitor_, this);
  g_file_monitor_cancel(monitor_);
  g_object_unref(monitor_);
}

void SettingsFileMonitor::onChanged(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent,
                                    gpointer self) {
  auto* monitor = static_cast<SettingsFileMonitor*>(self);
  // A rename onto the watched name carries it in `other`, not in `file`.
  if (isNamed(file, monitor->name_) || isNamed(other, monitor->name_)) monitor->changed_();
}

}  // namespace quoxel
