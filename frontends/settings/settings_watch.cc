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
    // The handlers run on the center's thread: the main loop takes it from there. Once the bus
    // is back after a restart, changes may have gone unannounced: read the settings again.
    auto poke = [state = state_] { runSoon([state] { State::poke(state); }); };
    auto subscribed = platform.notifications.subscribe(name, poke, [poke](const Status& link) {
      if (link.ok()) poke();
    });
    if (subscribed.ok()) {
      subscriptions_.push_back(std::move(subscribed).value());
    } else {
      problem_ = subscribed.status().message();
    }
  }

  file_ =
      std::make_unique<SettingsFileMonitor>(settingsFile, [state = state_] { State::poke(state); });
  if (!file_->error().empty()) problem_ = file_->error();
}

SettingsWatch::~SettingsWatch() {
  subscriptions_.clear();  // no handler runs once this returns
  file_.reset();
  state_->alive = false;
}

}  // namespace quoxel::settings
