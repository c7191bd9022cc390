/*
 * Shows desktop notices over D-Bus from one worker thread that runs its own GLib main loop. Public
 * calls hand closures to that loop; a caller asking for a notice then waits on a promise, while a
 * withdrawal returns at once. Requests queue until an asynchronous handshake ends, and are then
 * sent or failed together. Button and close signals come back to the same loop, where they find or
 * drop the handler kept under the notice's id. Since the connection, queue and handlers are
 * touched on that thread alone, no lock is needed.
 */
#include "platform/linux/dbus_desktop_notifications.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quoxel {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kApplicationName[] = "Quoxel";
// Every wait on the bus is bounded: a silent bus must not hold up a file manager's thread.
constexpr guint kAnswerTimeoutMs = 1000;

// D-Bus strings must be UTF-8 without NUL, and GVariant does not accept others. Bytes that do not
// fit are replaced rather than the notice refused: a lone 0xFF byte becomes U+FFFD, three bytes
// long.
std::string validText(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
      text.find('\0') == std::string::npos) {
    return text;
  }
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

// Takes ownership of `error`, which may be null, and frees it once its message is copied.
// Cancellation can only mean the handshake's deadline, because the Notify call is given no
// cancellable; a timeout there keeps GLib's own message.
Status failure(const char* what, GError* error) {
  std::string reason = error != nullptr ? error->message : "failed";
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    reason = "the D-Bus session bus did not answer within 1 s";
  }
  if (error != nullptr) g_error_free(error);
  return Status::Error(std::string(what) + ": " + reason);
}

// Fires once, at the deadline. Cancelling does not skip connected(): the handshake still
// completes, with a cancelled error, so the waiting callers get their answer there.
gboolean cancelNow(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

class DbusDesktopNotifications final : public DesktopNotifications {
 public:
  DbusDesktopNotifications()
      : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    thread_ = std::thread([this] {
      // GIO delivers asynchronous results and signals to the context that is the thread's default
      // when the operation starts, so this must precede any connecting.
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      // A handshake under way ends within its bound and answers whoever waits for it.
      while (connecting_) g_main_context_iteration(context_, TRUE);
      // Unsubscribing on the thread that subscribed ensures no signal callback is left holding
      // `this`.
      dropConnection();
      g_main_context_pop_thread_default(context_);
    });
  }

  ~DbusDesktopNotifications() override {
    // Quitting goes through the context so that it runs inside the loop; a quit made before
    // g_main_loop_run had started would be forgotten and the join would never end. The join also
    // means the object must be destroyed from another thread, not from a handler.
    onThread([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  Result<std::uint32_t> notify(const DesktopNotice& notice, std::uint32_t replaces,
                               NoticeActionHandler onAction) override {
    // Shared with the queued work, so the thread can still set the answer after the caller has
    // stopped waiting. For a single notice the handshake and the Notify call take up to 1 s each,
    // 2 s together, within the 3 s allowed below.
    auto answer = std::make_shared<std::promise<Result<std::uint32_t>>>();
    std::future<Result<std::uint32_t>> future = answer->get_future();
    onThread([this, notice, replaces, onAction = std::move(onAction), answer]() mutable {
      waiting_.push_back({notice, replaces, std::move(onAction), answer});
      showWhenConnected();
    });
    // The work on the thread is bounded itself; this only guards against a thread held up.
    if (future.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      return Status::Error("the notification service did not answer");
    }
    return future.get();
  }

  void withdraw(std::uint32_t id) override {
    onThread([this, id] {
      // The handler goes even when there is no connection, so a button pressed before the service
      // closes the notice is no longer heard. An unknown id erases nothing.
      handlers_.erase(id);
      if (connection_ == nullptr) return;
      g_dbus_connection_call(connection_, kService, kPath, kInterface, "CloseNotification",
                             g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                             kAnswerTimeoutMs, nullptr, nullptr, nullptr);
    });
  }

 private:
  template <typename Work>
  void onThread(Work work) {
    // The closure lives on the heap until GLib's destroy callback deletes it after its one run.
    // From another thread it is queued on the context; from the worker itself, as when a handler
    // withdraws a notice, it runs at once, before this method returns.
    auto* owned = new Work(std::move(work));
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) {
          (*static_cast<Work*>(data))();
          return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<Work*>(data); });
  }

  // A notice asked for and its caller's answer.
  struct Waiting {
    DesktopNotice notice;
    std::uint32_t replaces;
    NoticeActionHandler onAction;
    std::shared_ptr<std::promise<Result<std::uint32_t>>> answer;
  };

  // On the thread: shows the waiting notices once connected, connecting first when needed. The
  // handshake never iterates the thread's context from inside a notice's work: that would run
  // the notices queued meanwhile, each connecting again.
  void showWhenConnected() {
    // The new notice stays in waiting_; connected() calls this method again and deals with the
    // whole queue.
    if (connecting_) return;
    if (connection_ != nullptr && !g_dbus_connection_is_closed(connection_)) {
      std::vector<Waiting> waiting = std::move(waiting_);
      waiting_.clear();
      for (Waiting& w : waiting)
        w.answer->set_value(show(w.notice, w.replaces, std::move(w.onAction)));
      return;
    }
    dropConnection();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
      return failWaiting(
          Status::Error("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)"));
    }
    // The timer source owns the cancellable and releases it when destroyed. deadline_ keeps a
    // reference of its own to the source, so connected() can destroy it whether or not it has
    // already fired.
    connecting_ = true;
    GCancellable* cancellable = g_cancellable_new();
    deadline_ = g_timeout_source_new(kAnswerTimeoutMs);
    g_source_set_callback(deadline_, cancelNow, cancellable, g_object_unref);
    g_source_attach(deadline_, context_);
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, &DbusDesktopNotifications::connected, this);
  }

  // On the thread, when the handshake has ended.
  static void connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<DbusDesktopNotifications*>(data);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    g_source_destroy(self->deadline_);
    g_source_unref(self->deadline_);
    self->deadline_ = nullptr;
    // Must be cleared before showWhenConnected() runs below, which otherwise returns at once and
    // leaves the callers waiting.
    self->connecting_ = false;
    if (connection == nullptr) {
      return self->failWaiting(failure("cannot connect to the D-Bus session bus", error));
    }
    self->connection_ = connection;
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    // From the service alone: any program on the bus may send a signal of that name.
    for (const char* member : {"ActionInvoked", "NotificationClosed"}) {
      self->subscriptions_.push_back(g_dbus_connection_signal_subscribe(
          connection, kService, kInterface, member, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          &DbusDesktopNotifications::signalArrived, self, nullptr));
    }
    self->showWhenConnected();
  }

  void failWaiting(const Status& why) {
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    for (Waiting& w : waiting) w.answer->set_value(why);
  }

  // On the thread, connected.
  Result<std::uint32_t> show(const DesktopNotice& notice, std::uint32_t replaces,
                             NoticeActionHandler onAction) {
    // Notify takes the buttons as one flat list of alternating keys and labels: the pair ("stop",
    // "Stop") becomes two entries, "stop" then "Stop". g_variant_new consumes both builders.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    for (const auto& [key, label] : notice.actions) {
      g_variant_builder_add(&actions, "s", validText(key).c_str());
      g_variant_builder_add(&actions, "s", validText(label).c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (notice.resident) {
      g_variant_builder_add(&hints, "{sv}", "resident", g_variant_new_boolean(TRUE));
    }
    GError* error = nullptr;
    // An expiry of 0 means the notice never expires, -1 leaves the time to the server. A reply of
    // any type but "(u)" comes back as an error.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, kService, kPath, kInterface, "Notify",
        g_variant_new("(susssasa{sv}i)", kApplicationName, replaces, "dialog-information",
                      validText(notice.summary).c_str(), validText(notice.body).c_str(), &actions,
                      &hints, notice.resident ? 0 : -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
      // A mere timeout keeps the connection and the handlers of earlier notices; a closed one is
      // dropped so that a later notice connects afresh.
      if (g_dbus_connection_is_closed(connection_)) dropConnection();
      return failure("cannot show a notification", error);
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // Erase first, then store: a replacement usually keeps its id, so with 7 replaced by 7 the
    // other order would drop the new handler. A failed replacement returns above and leaves the
    // old handler in place. Signals wait for the loop, so none is handled before the new handler
    // is stored.
    if (replaces != 0) handlers_.erase(replaces);
    if (onAction) handlers_[id] = std::move(onAction);
    return id;
  }

  void dropConnection() {
    if (connection_ == nullptr) return;
    for (guint subscription : subscriptions_) {
      g_dbus_connection_signal_unsubscribe(connection_, subscription);
    }
    subscriptions_.clear();
    g_object_unref(connection_);
    connection_ = nullptr;
    // Notices of a bus that went away never call back.
    handlers_.clear();
  }

  static void signalArrived(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* member, GVariant* parameters, gpointer data) {
    auto* self = static_cast<DbusDesktopNotifications*>(data);
    guint32 id = 0;
    if (g_strcmp0(member, "NotificationClosed") == 0) {
      // The signature is checked before unpacking because g_variant_get requires a matching type.
      if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      self->handlers_.erase(id);
      return;
    }
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    const gchar* key = nullptr;
    // "&s" borrows the key from `parameters`, which outlives this callback, so there is nothing to
    // free.
    g_variant_get(parameters, "(u&s)", &id, &key);
    auto found = self->handlers_.find(id);
    // Ids without an entry are ignored: notices shown without a handler, or already withdrawn. A
    // found entry stays after its button is chosen, so further choices are heard until the notice
    // goes.
    if (found == self->handlers_.end()) return;
    // A copy: the handler may withdraw its own notice.
    NoticeActionHandler handler = found->second;
    try {
      handler(key);
    } catch (...) {
      // Nothing may unwind through GLib's frames.
    }
  }

  // Declared before loop_, which is built from it; members are initialised in declaration order.
  GMainContext* const context_;
  GMainLoop* const loop_;
  std::thread thread_;
  // The thread's alone. A connection of our own (a shared one would end the process when the
  // bus goes), made within the bound, its signals coming to this thread.
  GDBusConnection* connection_ = nullptr;
  bool connecting_ = false;
  // Set only while a handshake is under way.
  GSource* deadline_ = nullptr;
  std::vector<Waiting> waiting_;
  std::vector<guint> subscriptions_;
  std::map<std::uint32_t, NoticeActionHandler> handlers_;
};

}  // namespace

// The worker thread starts here, but the bus is not contacted until the first notice.
std::unique_ptr<DesktopNotifications> makeDbusDesktopNotifications() {
  return std::make_unique<DbusDesktopNotifications>();
}

}  // namespace quoxel
