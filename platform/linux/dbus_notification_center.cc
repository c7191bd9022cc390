#include "platform/linux/dbus_notification_center.h"

#include <gio/gio.h>

#include <algorithm>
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
// A bus that accepts connections but never answers must not hold up a command for long.
constexpr guint kPostTimeoutMs = 1000;
// Subscribing happens off the caller's thread, so a slow bus may take its time.
constexpr guint kSubscribeTimeoutMs = 5000;
// Pauses between attempts to reach the bus again: doubled after each failure, up to the last.
constexpr guint kFirstRetryPauseMs = 250;
constexpr guint kLongestRetryPauseMs = 8000;

// Makes `context` the calling thread's default while it lives, so that GIO's asynchronous
// callbacks come back to it and to nothing the host process runs.
class ThreadDefaultContext {
 public:
  explicit ThreadDefaultContext(GMainContext* context) : context_(context) {
    g_main_context_push_thread_default(context_);
  }
  ~ThreadDefaultContext() { g_main_context_pop_thread_default(context_); }
  ThreadDefaultContext(const ThreadDefaultContext&) = delete;
  ThreadDefaultContext& operator=(const ThreadDefaultContext&) = delete;

 private:
  GMainContext* context_;
};

// A fresh main context of its own for one operation on the calling thread.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()), thread_default_(context_) {}
  ~PrivateContext() { g_main_context_unref(context_); }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;

  GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
  ThreadDefaultContext thread_default_;
};

gboolean cancelOnTimeout(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

// Cancels whatever is started with cancellable() once `timeoutMs` have passed on `context`, or
// at once when `stop` (may be null) is set and the context woken.
class Deadline {
 public:
  Deadline(GMainContext* context, guint timeoutMs, const std::atomic<bool>* stop = nullptr)
      : cancellable_(g_cancellable_new()), timeout_(g_timeout_source_new(timeoutMs)), stop_(stop) {
    g_source_set_callback(timeout_, cancelOnTimeout, cancellable_, nullptr);
    g_source_attach(timeout_, context);
  }
  ~Deadline() {
    g_source_destroy(timeout_);
    g_source_unref(timeout_);
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  void cancelIfStopped() const {
    if (stop_ != nullptr && *stop_) g_cancellable_cancel(cancellable_);
  }

 private:
  GCancellable* cancellable_;
  GSource* timeout_;
  const std::atomic<bool>* stop_;
};

// One asynchronous GIO operation awaited on a private context.
struct PendingCall {
  bool done = false;
  GObject* object = nullptr;  // the connection made
  GError* error = nullptr;
};

template <typename Start>
void await(GMainContext* context, const Deadline& deadline, PendingCall& call, Start start) {
  start(deadline.cancellable());
  while (!call.done) {
    g_main_context_iteration(context, TRUE);
    deadline.cancelIfStopped();
  }
}

// "WHAT: REASON", naming a bus that let the deadline pass.
Status failure(const char* what, GError* error, guint timeoutMs) {
  std::string reason = error != nullptr ? error->message : "failed";
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    reason = "the D-Bus session bus did not answer within " +
             (timeoutMs % 1000 == 0 ? std::to_string(timeoutMs / 1000) + " s"
                                    : std::to_string(timeoutMs) + " ms");
  }
  if (error != nullptr) g_error_free(error);
  return Status::Error(std::string(what) + ": " + reason);
}

// The session bus's address; never one an autolaunched bus would get.
Result<std::string> sessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    return Status::Error("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
  }
  return std::string(address);
}

// A new connection of our own to the session bus (a shared one would end the process when the
// bus goes away), made on `context`, which then receives its signals.
Result<GDBusConnection*> connectToSessionBus(GMainContext* context, const std::string& address,
                                             const Deadline& deadline, guint timeoutMs) {
  PendingCall call;
  await(context, deadline, call, [&](GCancellable* cancellable) {
    g_dbus_connection_new_for_address(
        address.c_str(),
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
    return failure("cannot connect to the D-Bus session bus", call.error, timeoutMs);
  }
  return G_DBUS_CONNECTION(call.object);
}

Status flush(GMainContext* context, GDBusConnection* connection, const Deadline& deadline) {
  PendingCall call;
  await(context, deadline, call, [&](GCancellable* cancellable) {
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
  return failure("cannot send the notification", call.error, kPostTimeoutMs);
}

// The bus's match rule for postings of `name`; a quote inside a value is written as '\''.
std::string matchRule(std::string_view name) {
  std::string quoted;
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return std::string("type='signal',interface='") + kInterface + "',member='" + kMember +
         "',path='" + kPath + "',arg0='" + quoted + "'";
}

// Asks the bus for the postings of `name`; once it has answered, they arrive. Made as a call of
// our own rather than by the subscription, which treats a connection closed meanwhile as a
// critical error: here it is an error like any other.
Status addMatchRule(GMainContext* context, GDBusConnection* connection, std::string_view name,
                    const Deadline& deadline) {
  PendingCall call;
  await(context, deadline, call, [&](GCancellable* cancellable) {
    g_dbus_connection_call(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "AddMatch", g_variant_new("(s)", matchRule(name).c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
        -1, cancellable,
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
  return failure("cannot subscribe to notifications", call.error, kSubscribeTimeoutMs);
}

bool isDBusString(std::string_view text) {
  return text.find('\0') == std::string_view::npos &&
         g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// What a subscription's thread and its owner share.
struct Listener {
  Listener(std::string name, std::string address, std::function<void()> handler,
           LinkHandler linkChanged)
      : name(std::move(name)),
        address(std::move(address)),
        handler(std::move(handler)),
        linkChanged(std::move(linkChanged)),
        context(g_main_context_new()) {}
  ~Listener() { g_main_context_unref(context); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Ends the thread's work soon: whatever it waits for is cancelled.
  void stop() {
    stopping = true;
    g_main_context_wakeup(context);
  }

  void setListening(bool value) {
    std::lock_guard lock(mutex);
    listening = value;
    listeningChanged.notify_all();
  }

  const std::string name;
  const std::string address;
  const std::function<void()> handler;
  const LinkHandler linkChanged;
  GMainContext* const context;  // the thread's own; woken by stop()
  std::atomic<bool> stopping = false;
  bool closed = false;  // the bus closed the connection; the thread's alone

  std::mutex mutex;
  std::condition_variable listeningChanged;
  bool listening = false;
};

// Runs `call` and keeps its exceptions out of GLib's C frames.
template <typename Call>
void shielded(const Call& call) {
  try {
    call();
  } catch (...) {
  }
}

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
  if (matches) shielded(listener->handler);
}

void onClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
  static_cast<Listener*>(data)->closed = true;
}

// A connection with the subscription on it, undone in reverse when it goes.
class Session {
 public:
  Session(GDBusConnection* connection, Listener& listener)
      : connection_(connection),
        closedHandler_(g_signal_connect(connection, "closed", G_CALLBACK(onClosed), &listener)),
        subscription_(g_dbus_connection_signal_subscribe(
            connection, nullptr, kInterface, kMember, kPath, listener.name.c_str(),
            G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, onPosted, &listener, nullptr)) {}
  ~Session() {
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    g_signal_handler_disconnect(connection_, closedHandler_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  GDBusConnection* connection() const { return connection_; }

 private:
  GDBusConnection* connection_;
  gulong closedHandler_;
  guint subscription_;
};

gboolean setFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Waits `pauseMs` on the listener's context, or less when it is stopped.
void pause(Listener& listener, guint pauseMs) {
  bool over = false;
  GSource* timeout = g_timeout_source_new(pauseMs);
  g_source_set_callback(timeout, setFlag, &over, nullptr);
  g_source_attach(timeout, listener.context);
  while (!over && !listener.stopping) g_main_context_iteration(listener.context, TRUE);
  g_source_destroy(timeout);
  g_source_unref(timeout);
}

// Connects and subscribes, calls `heard` once postings are heard, and runs until the bus
// closes the connection or the listener stops. The error says why postings are not heard.
template <typename Heard>
Status listenOnce(Listener& listener, const Heard& heard) {
  Result<GDBusConnection*> connected = [&] {
    Deadline deadline(listener.context, kSubscribeTimeoutMs, &listener.stopping);
    return connectToSessionBus(listener.context, listener.address, deadline, kSubscribeTimeoutMs);
  }();
  if (!connected.ok()) return connected.status();
  listener.closed = false;
  Session session(connected.value(), listener);
  {
    Deadline deadline(listener.context, kSubscribeTimeoutMs, &listener.stopping);
    if (Status ready =
            addMatchRule(listener.context, session.connection(), listener.name, deadline);
        !ready.ok()) {
      return ready;
    }
  }
  listener.setListening(true);
  heard();
  // stop() wakes the context after setting `stopping`; a wakeup before the iteration blocks is
  // kept, so none is lost.
  while (!listener.stopping && !listener.closed) g_main_context_iteration(listener.context, TRUE);
  listener.setListening(false);
  return Status::Error("the D-Bus session bus closed the connection");
}

// The subscription's thread: listens; once the bus is out of reach tells the owner, tries again
// with growing pauses, and tells the owner when postings are heard again.
void listen(std::shared_ptr<Listener> listener) {
  ThreadDefaultContext threadDefault(listener->context);
  auto tell = [&](const Status& link) {
    if (listener->linkChanged) shielded([&] { listener->linkChanged(link); });
  };
  bool lost = false;  // the owner was told and not yet told otherwise
  guint pauseMs = kFirstRetryPauseMs;
  while (!listener->stopping) {
    Status ended = listenOnce(*listener, [&] {
      pauseMs = kFirstRetryPauseMs;
      if (lost) tell(Status::Ok());
      lost = false;
    });
    if (listener->stopping) break;
    if (!lost) tell(ended);
    lost = true;
    pause(*listener, pauseMs);
    pauseMs = std::min(pauseMs * 2, kLongestRetryPauseMs);
  }
}

class DbusSubscription final : public Subscription {
 public:
  DbusSubscription(std::shared_ptr<Listener> listener, std::thread thread)
      : listener_(std::move(listener)), thread_(std::move(thread)) {}

  ~DbusSubscription() override {
    listener_->stop();
    if (std::this_thread::get_id() == thread_.get_id()) {
      // Ended from inside its handler: the thread finishes once the handler returns.
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  bool waitUntilListening(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(listener_->mutex);
    return listener_->listeningChanged.wait_for(lock, timeout,
                                                [&] { return listener_->listening; });
  }

 private:
  std::shared_ptr<Listener> listener_;
  std::thread thread_;
};

class DbusNotificationCenter final : public DistributedNotificationCenter {
 public:
  Status post(std::string_view name) override {
    if (!isDBusString(name)) return Status::Error("a notification name must be UTF-8 text");
    Result<std::string> address = sessionBusAddress();
    if (!address.ok()) return address.status();
    PrivateContext context;
    // One deadline for the whole post: connecting and sending.
    Deadline deadline(context.get(), kPostTimeoutMs);
    Result<GDBusConnection*> connected =
        connectToSessionBus(context.get(), address.value(), deadline, kPostTimeoutMs);
    if (!connected.ok()) return connected.status();
    GDBusConnection* connection = connected.value();
    GError* error = nullptr;
    Status outcome = Status::Ok();
    // emit_signal only queues the message: flush before the connection goes.
    if (g_dbus_connection_emit_signal(connection, nullptr, kPath, kInterface, kMember,
                                      g_variant_new("(s)", std::string(name).c_str()), &error)) {
      outcome = flush(context.get(), connection, deadline);
    } else {
      outcome = failure("cannot send the notification", error, kPostTimeoutMs);
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return outcome;
  }

  Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                  std::function<void()> handler,
                                                  LinkHandler linkChanged) override {
    if (!isDBusString(name)) return Status::Error("a notification name must be UTF-8 text");
    Result<std::string> address = sessionBusAddress();
    if (!address.ok()) return address.status();
    auto listener = std::make_shared<Listener>(std::string(name), address.value(),
                                               std::move(handler), std::move(linkChanged));
    std::thread thread(listen, listener);
    return std::unique_ptr<Subscription>(
        std::make_unique<DbusSubscription>(std::move(listener), std::move(thread)));
  }
};

}  // namespace

std::unique_ptr<DistributedNotificationCenter> makeDbusNotificationCenter() {
  return std::make_unique<DbusNotificationCenter>();
}

}  // namespace quoxel
