#include "platform/linux/linux_workspace.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/worker_threads.h"
#include "platform/linux/process_application.h"
#include "platform/linux/process_spawn.h"

namespace quoxel {

namespace {

class LinuxRunningApplication final : public RunningApplication {
 public:
  explicit LinuxRunningApplication(pid_t pid) : pid_(pid) {}
  int processIdentifier() const override { return pid_; }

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
  // A copy would release the same reference twice.
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  T* get() const { return object_; }

 private:
  T* object_;
};

// The desktop entry in the file at `path`; null when it is none.
GAppInfo* loadEntry(const std::string& path) {
  // The caller owns the returned reference and has to release it, hence the GObjectRef around the
  // calls.
  return G_APP_INFO(g_desktop_app_info_new_from_filename(path.c_str()));
}

// The program an entry's Exec line starts, looked up in PATH; "" when it is missing.
std::string entryProgram(GAppInfo* entry) {
  const char* executable = g_app_info_get_executable(entry);
  if (executable == nullptr || executable[0] == '\0') return "";
  // Gives a newly allocated string, or null when no such program is found; an absolute path is
  // tested as it stands.
  gchar* found = g_find_program_in_path(executable);
  std::string program = found != nullptr ? found : "";
  g_free(found);
  return program;
}

// Runs in the child between fork and exec, where little more than a plain system call such as
// setsid is allowed.
void startOwnSession(gpointer) { setsid(); }

// GIO calls this for each process it spawns. An entry that takes one URL at a time is started once
// per URL, and then the last process number remains.
void keepProcessIdentifier(GDesktopAppInfo*, GPid pid, gpointer target) {
  *static_cast<pid_t*>(target) = pid;
}

// Whether `entry` (the desktop entry loaded from `path`, null when it did not load) can start.
Status checkEntry(GAppInfo* entry, const std::string& path) {
  // Null has to be ruled out first, since entryProgram queries the entry.
  if (entry == nullptr) {
    return Status::Error("cannot start " + path +
                         ": not a valid application entry, or its program is missing");
  }
  if (entryProgram(entry).empty()) {
    return Status::Error("cannot start " + path + ": its program is missing");
  }
  return Status::Ok();
}

// Launches `entry` with `uris`; `name` names it in errors.
Result<pid_t> launchEntry(GAppInfo* entry, const std::vector<std::string>& uris,
                          const std::string& name) {
  Status startable = checkEntry(entry, name);
  if (!startable.ok()) return startable;
  GList* list = nullptr;
  // Prepending from the back keeps the order: c, b, a go in and the list reads a, b, c. It borrows
  // the strings of `uris`, so g_list_free below frees the links alone.
  for (auto it = uris.rbegin(); it != uris.rend(); ++it) {
    list = g_list_prepend(list, const_cast<char*>(it->c_str()));
  }
  GError* error = nullptr;
  // Stays 0 when no callback reports a process, as in the g_app_info_launch_uris branch, which
  // passes none; the launch still counts as a success.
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

// How `url` reaches a plain program: Linux programs take local paths, not file URLs.
std::string programArgument(const Url& url) {
  return url.isFileURL() ? url.path() : url.absoluteString();
}

// How a program we started ended: what waitForExit says, once it has.
using ProgramEnd = std::shared_future<std::optional<std::string>>;

// Reaps the program `pid` started from `launch` on a detached thread, so that one ending while
// we run leaves no zombie; its end, for whoever wants to wait for it.
ProgramEnd reapInBackground(pid_t pid, const ApplicationLaunch& launch) {
  auto end = std::make_shared<std::promise<std::optional<std::string>>>();
  ProgramEnd ended = end->get_future().share();
  std::thread([pid, end, name = std::filesystem::path(launch.path).filename().string()] {
    end->set_value(waitForExit(pid, name));
  }).detach();
  return ended;
}

// Starts the application `launch` describes with `urls`: a desktop entry through GIO, whose Exec
// line's %f/%F/%u/%U decide how the items arrive (GIO reaps it); a program with one argument per
// URL, left for the caller to reap.
Result<pid_t> start(const ApplicationLaunch& launch, const std::vector<Url>& urls) {
  if (launch.kind == ApplicationLaunch::Kind::kDesktopEntry) {
    GObjectRef<GAppInfo> entry(loadEntry(launch.path));
    std::vector<std::string> uris;
    for (const Url& url : urls) uris.push_back(url.absoluteString());
    return launchEntry(entry.get(), uris, launch.path);
  }
  std::vector<std::string> arguments{launch.path};
  for (const Url& url : urls) arguments.push_back(programArgument(url));
  return spawnProcess(launch.path, arguments, SpawnOptions{.newSession = true});
}

using Outcome = std::pair<std::shared_ptr<RunningApplication>, std::optional<std::string>>;

// Fills one side of the pair: the application on success, the message on failure.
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
    // The scheme serves as the name in the error text, which is dropped here as the caller gets a
    // plain bool.
    return launchEntry(handler.get(), {url.absoluteString()}, scheme).ok();
  }

  void openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                OpenCompletion completion) override {
    workers_.start([this, urls, path = applicationURL.path(), completion = std::move(completion)] {
      Result<ApplicationLaunch> launch = resolveApplication(path);
      Result<pid_t> started = launch.ok() ? start(launch.value(), urls) : launch.status();
      if (started.ok() && launch.value().kind == ApplicationLaunch::Kind::kProgram) {
        keepEnd(path, reapInBackground(started.value(), launch.value()));
      }
      Outcome outcome = outcomeOf(started);
      if (completion) completion(std::move(outcome.first), std::move(outcome.second));
    });
  }

  void openApplicationAtURL(const Url& applicationURL, OpenCompletion completion) override {
    openURLs({}, applicationURL, std::move(completion));
  }

  void waitForPendingCompletions() override { workers_.joinAll(); }

  std::optional<std::string> waitForProgramsStartedFrom(const Url& applicationURL) override {
    std::vector<ProgramEnd> ends;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [path, end] : started_) {
        if (path == applicationURL.path()) ends.push_back(end);
      }
    }
    std::optional<std::string> failure;
    for (const ProgramEnd& end : ends) {
      std::optional<std::string> ended = end.get();
      if (!failure) failure = std::move(ended);
    }
    return failure;
  }

 private:
  // Remembers how the program started from `path` ends; forgets those that have ended, so a
  // long-running host keeps only what still runs.
  void keepEnd(const std::string& path, ProgramEnd end) {
    std::lock_guard lock(mutex_);
    std::erase_if(started_, [](const auto& program) {
      return program.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    started_.emplace_back(path, std::move(end));
  }

  std::mutex mutex_;
  std::vector<std::pair<std::string, ProgramEnd>> started_;  // by the path it was started from
  WorkerThreads workers_;
};

}  // namespace

Status checkApplicationCanStart(const std::string& path) {
  Result<ApplicationLaunch> launch = resolveApplication(path);
  if (!launch.ok()) return launch.status();
  // For other kinds a successful resolveApplication is the whole check, as in openURLs before it
  // spawns.
  if (launch.value().kind != ApplicationLaunch::Kind::kDesktopEntry) return Status::Ok();
  GObjectRef<GAppInfo> entry(loadEntry(path));
  return checkEntry(entry.get(), path);
}

std::optional<std::string> desktopEntryName(const std::string& path) {
  Result<ApplicationLaunch> launch = resolveApplication(path);
  if (!launch.ok() || launch.value().kind != ApplicationLaunch::Kind::kDesktopEntry) {
    return std::nullopt;
  }
  GObjectRef<GAppInfo> entry(loadEntry(path));
  if (entry.get() == nullptr) return std::nullopt;
  // The text belongs to the entry, so it is copied before GObjectRef releases it.
  const char* name = g_app_info_get_name(entry.get());
  if (name == nullptr || name[0] == '\0') return std::nullopt;
  return std::string(name);
}

std::unique_ptr<Workspace> makeLinuxWorkspace() { return std::make_unique<LinuxWorkspace>(); }

}  // namespace quoxel
