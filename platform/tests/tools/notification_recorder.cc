// A notification server for tests: owns org.freedesktop.Notifications on the session bus,
// answers Notify and CloseNotification, and appends one line per call to RECORD (flushed at
// once): "ready", "notify ID REPLACES RESIDENT SUMMARY|BODY|KEY,LABEL,...", "close ID" (line feeds
// in texts written as "\n"). With --invoke KEY --after-ms N it chooses the button KEY of each
// notice that has one, N ms after that notice came (ActionInvoked), as a user would.
// Ends on SIGTERM or SIGINT.
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// GDBus checks each incoming call against this description and answers unknown methods and wrong
// argument types with an error itself, so methodCalled can unpack with fixed format strings. The
// argument types here and the formats there must change together.
constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "</method>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "</interface></node>";

// State shared by the callbacks. It lives in main's frame and is passed by address, so it outlives
// the main loop that runs them.
struct Recorder {
  FILE* record = nullptr;
  std::string invokeKey;
  guint invokeAfterMs = 0;
  guint32 lastId = 0;
  GDBusConnection* connection = nullptr;
  GMainLoop* loop = nullptr;
};

// Keeps each record on one line: "a", a line feed and "b" come out as the four characters a\nb.
// Other characters pass unchanged; `text` must not be null.
std::string oneLine(const char* text) {
  std::string line;
  for (const char* c = text; *c != '\0'; ++c)
    line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  return line;
}

void writeLine(Recorder& recorder, const std::string& line) {
  std::fputs((line + "\n").c_str(), recorder.record);
  std::fflush(recorder.record);
}

struct Invocation {
  Recorder* recorder;
  guint32 id;
};

// Runs once per timer. It frees its own data, so it must return G_SOURCE_REMOVE: another run would
// use freed memory. It also adds a line to the record, "invoked ID KEY".
gboolean invokeAction(gpointer data) {
  auto* invocation = static_cast<Invocation*>(data);
  Recorder& recorder = *invocation->recorder;
  g_dbus_connection_emit_signal(recorder.connection, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", invocation->id, recorder.invokeKey.c_str()),
                                nullptr);
  writeLine(recorder, "invoked " + std::to_string(invocation->id) + " " + recorder.invokeKey);
  delete invocation;
  return G_SOURCE_REMOVE;
}

void methodCalled(GDBusConnection* connection, const gchar*, const gchar*, const gchar*,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer data) {
  Recorder& recorder = *static_cast<Recorder*>(data);
  if (g_strcmp0(method, "Notify") == 0) {
    const gchar* application = nullptr;
    guint32 replaces = 0;
    const gchar* icon = nullptr;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    GVariantIter* actions = nullptr;
    GVariant* hints = nullptr;
    gint32 timeout = 0;
    // The & formats lend strings that belong to `parameters`, so they are not freed here.
    // `actions` and `hints` are handed over and must be released below.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &application, &replaces, &icon, &summary,
                  &body, &actions, &hints, &timeout);
    std::string buttons;
    bool invokable = false;
    const gchar* action = nullptr;
    // Keys and labels alternate in one flat array, so {"open", "Open"} is recorded as "open,Open".
    // An empty invokeKey, the default, never starts a timer.
    while (g_variant_iter_next(actions, "&s", &action)) {
      if (!buttons.empty()) buttons += ",";
      buttons += action;
      invokable = invokable || (!recorder.invokeKey.empty() && recorder.invokeKey == action);
    }
    g_variant_iter_free(actions);
    gboolean resident = FALSE;
    // Leaves `resident` FALSE when the hint is absent or not a boolean.
    g_variant_lookup(hints, "resident", "b", &resident);
    g_variant_unref(hints);
    // A replacement keeps its id and does not advance the counter: calls with `replaces` 0, 1, 0
    // get the ids 1, 1, 2.
    const guint32 id = replaces != 0 ? replaces : ++recorder.lastId;
    // Written before the reply, so the line is in the file by the time the caller learns its id.
    writeLine(recorder, "notify " + std::to_string(id) + " " + std::to_string(replaces) + " " +
                            (resident ? "1" : "0") + " " + oneLine(summary) + "|" + oneLine(body) +
                            "|" + buttons);
    // The timer fires from the same main loop that is running this handler, so even with a delay
    // of 0 the reply is sent before ActionInvoked.
    if (invokable)
      g_timeout_add(recorder.invokeAfterMs, invokeAction, new Invocation{&recorder, id});
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (g_strcmp0(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    writeLine(recorder, "close " + std::to_string(id));
    // No list of open notices is kept, so whatever id comes in is recorded and announced as
    // closed. The signal goes out before the reply.
    g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", id, 3u), nullptr);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (g_strcmp0(method, "GetCapabilities") == 0) {
    const gchar* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "notification_recorder", "quoxel", "1", "1.2"));
  }
}

gboolean quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: notification_recorder RECORD [--invoke KEY --after-ms N]\n");
    return 2;
  }
  Recorder recorder;
  recorder.record = std::fopen(argv[1], "a");
  if (recorder.record == nullptr) return 1;
  if (argc == 6) {
    recorder.invokeKey = argv[3];
    recorder.invokeAfterMs = static_cast<guint>(std::atoi(argv[5]));
  }
  GError* error = nullptr;
  recorder.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (recorder.connection == nullptr) {
    std::fprintf(stderr, "notification_recorder: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  const GDBusInterfaceVTable vtable = {methodCalled, nullptr, nullptr, {}};
  // Registered before the name is requested, so that a caller who sees the name owned finds the
  // object there.
  g_dbus_connection_register_object(recorder.connection, "/org/freedesktop/Notifications",
                                    node->interfaces[0], &vtable, &recorder, nullptr, nullptr);
  GVariant* owned = g_dbus_connection_call_sync(
      recorder.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 reply = 0;
  if (owned != nullptr) {
    g_variant_get(owned, "(u)", &reply);
    g_variant_unref(owned);
  }
  // 1 means this connection now owns the name. A failed call leaves `reply` at 0 and ends here
  // too.
  if (reply != 1) {
    std::fprintf(stderr, "notification_recorder: the name is taken\n");
    return 1;
  }
  // Object and name are both in place by now, so a test may call once it reads this line; a call
  // that comes before the loop runs waits for it.
  writeLine(recorder, "ready");
  recorder.loop = g_main_loop_new(nullptr, FALSE);
  // GLib calls quit from the main loop, not inside the signal handler, so quit may use GLib and
  // the cleanup after the loop still runs.
  g_unix_signal_add(SIGTERM, quit, recorder.loop);
  g_unix_signal_add(SIGINT, quit, recorder.loop);
  g_main_loop_run(recorder.loop);
  g_main_loop_unref(recorder.loop);
  g_dbus_node_info_unref(node);
  g_object_unref(recorder.connection);
  std::fclose(recorder.record);
  return 0;
}
