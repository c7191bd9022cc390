#include "platform/linux/linux_workspace.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <utility>

#include "platform/linux/process_application.h"
#include "platform/linux/process_spawn.h"
#include "platform/worker_threads.h"

namespace quoxel {

namespace {

class LinuxRunningApplication final : public RunningApplication {
 public:
  explicit LinuxRunningApplication(pid_t pid) : pid_(pid) {}
  int processIdentifier() const override { return pid_; }
  bool activateWithOptions(unsigned) override { return false; }

 private:
  const pid_t pid_;
};

// Releases a GObject reference when it leaves scope.
template <typename T>
class GObjectRef {
 public:
  explicit GObjectRef(T* object) : object_(object) {}
  ~GObjectRef() {
    if (object_ != nullptr) g_object_unref(object_);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  T* get() const { return object_; }

 private:
  T* object_;
};

// The program an entry's Exec line starts, looked up in PATH; "" when it is missing.
std::string entryProgram(GAppInfo* entry) {
  const char* executable = g_app_info_get_executable(entry);
  if (executable == nullptr || executable[0] == '\0') return "";
  gchar* found = g_find_program_in_path(executable);
  std::string program = found != nullptr ? found : "";
  g_free(found);
  return program;
}

void startOwnSession(gpointer) { setsid(); }

void keepProcessIdentifier(GDesktopAppInfo*, GPid pid, gpointer target) {
  *static_cast<pid_t*>(target) = pid;
}

// Launches `entry` with `uris`; `name` names it in errors.
Result<pid_t> launchEntry(GAppInfo* entry, const std::vector<std::string>& uris,
                          const std::string& name) {
  if (entryProgram(entry).empty())
    return Status::Error("cannot start " + name + ": its program is missing");
  GList* list = nullptr;
  for (auto it = uris.rbegin(); it != uris.rend(); ++it) {
    list = g_list_prepend(list, const_cast<char*>(it->c_str()));
  }
  GError* error = nullptr;
  pid_t pid = 0;
  gboolean launched =
      G_IS_DESKTOP_APP_INFO(entry)
          ? g_desktop_app_info_launch_uris_as_manager(
                G_DESKTOP_APP_INFO(entry), list, nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                startOwnSession, nullptr, keepProcessIdentifier, &pid, &error)
          : g_app_info_launch_uris(entry, list, nullptr, &error);
  g_list_free(list);
  if (!launched) {
    std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return Status::Error("cannot start " + name + ": " + reason);
  }
  return pid;
}

// Starts the application `launch` describes with `urls`.
Result<pid_t> start(const ApplicationLaunch& launch, const std::vector<std::string>& urls) {
  if (launch.kind == ApplicationLaunch::Kind::kDesktopEntry) {
    GObjectRef<GDesktopAppInfo> entry(g_desktop_app_info_new_from_filename(launch.path.c_str()));
    if (entry.get() == nullptr) {
      return Status::Error("cannot start " + launch.path +
                           ": not a valid application entry, or its program is missing");
    }
    return launchEntry(G_APP_INFO(entry.get()), urls, launch.path);
  }
  std::vector<std::string> arguments{launch.path};
  arguments.insert(arguments.end(), urls.begin(), urls.end());
  Result<pid_t> started = spawnProcess(launch.path, arguments, SpawnOptions{.newSession = true});
  if (started.ok()) reapInBackground(started.value());
  return started;
}

using Outcome = std::pair<std::shared_ptr<RunningApplication>, std::optional<std::string>>;

Outcome outcomeOf(const Result<pid_t>& started) {
  if (!started.ok()) return {nullptr, started.status().message()};
  return {std::make_shared<LinuxRunningApplication>(started.value()), std::nullopt};
}

class LinuxWorkspace final : public Workspace {
 public:
  bool openURL(const Url& url) override {
    const std::string scheme = url.scheme();
    if (scheme.empty()) return false;
    GObjectRef<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    if (handler.get() == nullptr) return false;
    return launchEntry(handler.get(), {url.absoluteString()}, scheme).ok();
  }

  void openURLs(const std::vector<Url>& urls, const Url& applicationURL, const OpenConfiguration&,
                OpenCompletion completion) override {
    std::vector<std::string> texts;
    for (const Url& url : urls) texts.push_back(url.absoluteString());
    workers_.start([texts = std::move(texts), path = applicationURL.path(),
                    completion = std::move(completion)] {
      Result<ApplicationLaunch> launch = resolveApplication(path);
      Outcome outcome = launch.ok() ? outcomeOf(start(launch.value(), texts))
                                    : Outcome{nullptr, launch.status().message()};
      if (completion) completion(std::move(outcome.first), std::move(outcome.second));
    });
  }

  void openApplicationAtURL(const Url& applicationURL, const OpenConfiguration&,
                            OpenCompletion completion) override {
    openURLs({}, applicationURL, OpenConfiguration{}, std::move(completion));
  }

  void waitForPendingCompletions() override { workers_.joinAll(); }

 private:
  WorkerThreads workers_;
};

}  // namespace

std::unique_ptr<Workspace> makeLinuxWorkspace() { return std::make_unique<LinuxWorkspace>(); }

}  // namespace quoxel
