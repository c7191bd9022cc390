#include "platform/linux/dbus_notification_center.h"

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quoxel {
namespace {

constexpr char kPath[] = "/org/quoxel/DistributedNotificationCenter";
constexpr char kInterface[] = "org.quoxel.DistributedNotificationCenter";
constexpr char kMember[] = "Posted";
// A bus that accepts connections but does not answer must not hang the caller.
constexpr guint kTimeoutMs = 5000;

// Makes a fresh main context the calling thread's default while it lives, so that GIO's
// asynchronous callbacks come back to it and to nothing the host process runs.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;

  GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
};

// One asynchronous GIO operation awaited on a private context, cancelled after the timeout.
struct PendingCall {
  bool done = false;
  GObject* object = nullptr;  // the connection made, or the reply
  GError* error = nullptr;
};

gboolean cancelOnTimeout(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

template <typename Start>
void await(GMainContext* context, PendingCall& call, Start start) {
  GCancellable* cancellable = g_cancellable_new();
  GSource* timeout = g_timeout_source_new(kTimeoutMs);
  g_source_set_callback(timeout, cancelOnTimeout, cancellable, nullptr);
  g_source_attach(timeout, context);
  start(cancellable);
  while (!call.done) g_main_context_iteration(context, TRUE);
  g_source_destroy(timeout);
  g_source_unref(timeout);
  g_object_unref(cancellable);
}

std::string describe(const char* what, GError* error) {
  std::string message = std::string(what) + ": " + (error != nullptr ? error->message : "failed");
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    message = std::string(what) + ": the D-Bus session bus did not answer";
  }
  return message;
}

// A new connection of our own to the session bus (a shared one would end the process when
// the bus goes away). Never autolaunches a bus.
Result<GDBusConnection*> connectToSessionBus(GMainContext* context) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    return Status::Error("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
  }
  PendingCall call;
  await(context, call, [&](GCancellable* cancellable) {
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<PendingCall*>(data);
          pending->object =
              G_OBJECT(g_dbus_connection_new_for_address_finish(result, &pending->error));
          pending->done = true;
        },
        &call);
  });
  if (call.object == nullptr) {
    Status failure = Status::Error(describe("cannot connect to the D-Bus session bus", call.error));
    g_clear_error(&call.error);
    return failure;
  }
  return G_DBUS_CONNECTION(call.object);
}

Status flush(GMainContext* context, GDBusConnection* connection) {
  PendingCall call;
  await(context, call, [&](GCancellable* cancellable) {
    g_dbus_connection_flush(
        connection, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<PendingCall*>(data);
          g_dbus_connection_flush_finish(G_DBUS_CONNECTION(source), result, &pending->error);
          pending->done = true;
        },
        &call);
  });
  if (call.error == nullptr) return Status::Ok();
  Status failure = Status::Error(describe("cannot send the notification", call.error));
  g_error_free(call.error);
  return failure;
}

// One round trip to the bus: the match rules sent before are in place once it answers.
Status roundTrip(GMainContext* context, GDBusConnection* connection) {
  PendingCall call;
  await(context, call, [&](GCancellable* cancellable) {
    g_dbus_connection_call(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetId", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<PendingCall*>(data);
          GVariant* reply =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &pending->error);
          if (reply != nullptr) g_variant_unref(reply);
          pending->done = true;
        },
        &call);
  });
  if (call.error == nullptr) return Status::Ok();
  Status failure = Status::Error(describe("cannot subscribe to notifications", call.error));
  g_error_free(call.error);
  return failure;
}

bool isDBusString(std::string_view text) {
  return text.find('\0') == std::string_view::npos &&
         g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// What a subscription's thread and its owner share.
struct Listener {
  std::string name;
  std::function<void()> handler;
  std::atomic<bool> stopping = false;
  GMainContext* context = nullptr;  // set by the thread before it reports ready
  std::thread::id thread;

  std::mutex mutex;
  std::condition_variable readyChanged;
  bool ready = false;
  Status outcome = Status::Ok();

  void report(Status status) {
    std::lock_guard lock(mutex);
    outcome = std::move(status);
    ready = true;
    readyChanged.notify_all();
  }
};

void onPosted(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
              GVariant* parameters, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  // Later arguments (an object, user information) are ignored; the first must be the name.
  if (listener->stopping || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE) ||
      g_variant_n_children(parameters) == 0) {
    return;
  }
  GVariant* first = g_variant_get_child_value(parameters, 0);
  const bool matches = g_variant_is_of_type(first, G_VARIANT_TYPE_STRING) &&
                       listener->name == g_variant_get_string(first, nullptr);
  g_variant_unref(first);
  if (!matches) return;
  try {
    listener->handler();
  } catch (...) {
    // A handler's exception must not unwind through GLib's C frames.
  }
}

void listen(std::shared_ptr<Listener> listener) {
  PrivateContext context;
  Result<GDBusConnection*> connected = connectToSessionBus(context.get());
  if (!connected.ok()) {
    listener->report(connected.status());
    return;
  }
  GDBusConnection* connection = connected.value();
  const guint subscription = g_dbus_connection_signal_subscribe(
      connection, nullptr, kInterface, kMember, kPath, listener->name.c_str(),
      G_DBUS_SIGNAL_FLAGS_NONE, onPosted, listener.get(), nullptr);
  const Status ready = roundTrip(context.get(), connection);
  const bool ok = ready.ok();
  listener->context = context.get();
  listener->report(ready);
  // The owner wakes the context after setting `stopping`; a wakeup before the iteration
  // blocks is kept, so none is lost.
  while (ok && !listener->stopping) g_main_context_iteration(context.get(), TRUE);
  g_dbus_connection_signal_unsubscribe(connection, subscription);
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
}

class DbusSubscription final : public Subscription {
 public:
  DbusSubscription(std::shared_ptr<Listener> listener, std::thread thread)
      : listener_(std::move(listener)), thread_(std::move(thread)) {}

  ~DbusSubscription() override {
    listener_->stopping = true;
    g_main_context_wakeup(listener_->context);
    if (std::this_thread::get_id() == thread_.get_id()) {
      // Ended from inside its handler: the thread finishes once the handler returns.
      thread_.detach();
    } else {
      thread_.join();
    }
  }

 private:
  std::shared_ptr<Listener> listener_;
  std::thread thread_;
};

class DbusNotificationCenter final : public DistributedNotificationCenter {
 public:
  Status post(std::string_view name) override {
    if (!isDBusString(name)) return Status::Error("a notification name must be UTF-8 text");
    PrivateContext context;
    Result<GDBusConnection*> connected = connectToSessionBus(context.get());
    if (!connected.ok()) return connected.status();
    GDBusConnection* connection = connected.value();
    GError* error = nullptr;
    Status outcome = Status::Ok();
    // emit_signal only queues the message: flush before the connection goes.
    if (g_dbus_connection_emit_signal(connection, nullptr, kPath, kInterface, kMember,
                                      g_variant_new("(s)", std::string(name).c_str()), &error)) {
      outcome = flush(context.get(), connection);
    } else {
      outcome = Status::Error(describe("cannot send the notification", error));
      g_error_free(error);
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return outcome;
  }

  Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                  std::function<void()> handler) override {
    if (!isDBusString(name)) return Status::Error("a notification name must be UTF-8 text");
    auto listener = std::make_shared<Listener>();
    listener->name = std::string(name);
    listener->handler = std::move(handler);
    std::thread thread(listen, listener);
    Status outcome = Status::Ok();
    {
      std::unique_lock lock(listener->mutex);
      listener->readyChanged.wait(lock, [&] { return listener->ready; });
      outcome = listener->outcome;
    }
    if (!outcome.ok()) {
      thread.join();
      return outcome;
    }
    return std::unique_ptr<Subscription>(
        std::make_unique<DbusSubscription>(std::move(listener), std::move(thread)));
  }
};

}  // namespace

std::unique_ptr<DistributedNotificationCenter> makeDbusNotificationCenter() {
  return std::make_unique<DbusNotificationCenter>();
}

}  // namespace quoxel
