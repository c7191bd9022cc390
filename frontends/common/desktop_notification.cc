#include "frontends/common/desktop_notification.h"

#include <gio/gio.h>

#include <thread>

namespace quoxel {
namespace {

constexpr int kNotifyTimeoutMs = 3000;

// Whether a notification service took `summary`. Blocks for at most a few seconds.
bool notify(const std::string& summary) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", "Quoxel", 0u, "quoxel", summary.c_str(), "", nullptr,
                    nullptr, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNotifyTimeoutMs, nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

void tellUser(AlertPresenter& alerts, std::string summary) {
  // Off the caller's thread: the bus call may wait, and the alert waits for the user.
  std::thread([&alerts, summary = std::move(summary)] {
    if (notify(summary)) return;
    Alert alert;
    alert.style = AlertStyle::kInformational;
    alert.messageText = summary;
    alerts.runModal(alert);
  }).detach();
}

}  // namespace quoxel
