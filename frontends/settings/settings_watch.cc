#include "frontends/settings/settings_watch.h"

#include "frontends/settings/gtk_support.h"
#include "model/shared_setting.h"

namespace quoxel::settings {
namespace {

// Long enough for a writer's temporary file, rename and notification to arrive as one change.
constexpr guint kSettleMilliseconds = 150;

}  // namespace

// Main-thread state, shared with callbacks that may run after the watch has gone.
struct SettingsWatch::State {
  std::function<void()> changed;
  bool alive = true;
  bool pending = false;

  // Starts the settle time unless it runs already.
  static void poke(const std::shared_ptr<State>& state) {
    if (!state->alive || state->pending) return;
    state->pending = true;
    auto* held = new std::shared_ptr<State>(state);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kSettleMilliseconds,
        [](gpointer data) -> gboolean {
          State& self = **static_cast<std::shared_ptr<State>*>(data);
          self.pending = false;
          if (self.alive) self.changed();
          return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  }
};

SettingsWatch::SettingsWatch(Platform& platform, const std::string& settingsFile,
                             std::function<void()> changed)
    : state_(std::make_shared<State>()) {
  state_->changed = std::move(changed);
  for (std::string_view name : {kFolderDidUpdate, kActionDidUpdate}) {
    // The handler runs on the center's thread: the main loop takes it from there.
    auto subscribed = platform.notifications.subscribe(
        name, [state = state_] { runSoon([state] { State::poke(state); }); });
    if (subscribed.ok()) {
      subscriptions_.push_back(std::move(subscribed).value());
    } else {
      problem_ = subscribed.status().message();
    }
  }

  GFile* file = g_file_new_for_path(settingsFile.c_str());
  GFile* folder = g_file_get_parent(file);
  GError* error = nullptr;
  monitor_ = g_file_monitor_directory(folder, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  if (monitor_ == nullptr) {
    problem_ = error != nullptr ? error->message : "the settings folder cannot be watched";
    g_clear_error(&error);
  } else {
    gchar* name = g_file_get_basename(file);
    connectSignal<void, GFile*, GFile*, GFileMonitorEvent>(
        monitor_, "changed",
        [state = state_, name = std::string(name)](GFile* changedFile, GFile* other,
                                                   GFileMonitorEvent) {
          for (GFile* candidate : {changedFile, other}) {
            if (candidate == nullptr) continue;
            gchar* base = g_file_get_basename(candidate);
            const bool ours = name == base;
            g_free(base);
            if (ours) State::poke(state);
          }
        });
    g_free(name);
  }
  g_object_unref(folder);
  g_object_unref(file);
}

SettingsWatch::~SettingsWatch() {
  subscriptions_.clear();  // no handler runs once this returns
  if (monitor_ != nullptr) {
    g_file_monitor_cancel(monitor_);
    g_object_unref(monitor_);
  }
  state_->alive = false;
}

}  // namespace quoxel::settings
