#include "commands/run_script.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/log_format.h"
#include "base/url_components.h"
#include "base/uuid.h"
#include "commands/application_scripts.h"
#include "commands/error_alert.h"
#include "commands/runner_bridge.h"

namespace quoxel {
namespace {

constexpr std::uint32_t kScriptPermissions = 0755;
constexpr std::size_t kMaxFileNameBytes = 255;

// Whether `name` can be used as one file name inside a folder: not empty, not "." or "..",
// without "/" or NUL, and at most 255 bytes long.
bool isSingleFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxFileNameBytes &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<Url> writeScriptFile(Platform& platform, std::string_view name,
                                   std::string_view script) {
  std::string fileName = std::string(name) + ".sh";
  Url file = platform.files.temporaryDirectory().appendingPathComponent(fileName);
  // A "/" or NUL in an action's name must never steer the write out of the private folder.
  bool written =
      isSingleFileName(fileName) &&
      platform.files.createFileAtPath(file.path(), bytesFromText(script), kScriptPermissions);
  if (!written) {
    platform.log.log(LogLevel::kDebug, "failed to copy script file");
    return std::nullopt;
  }
  platform.log.log(LogLevel::kDebug, formatLogMessage("script copied to %@", {file.path()}));
  return file;
}

namespace {

// How long a script runs before the user is told it is running, with a way to stop it.
constexpr std::chrono::milliseconds kStillRunningAfter{2000};
// How many of the last lines of standard error a failure notice shows.
constexpr std::size_t kShownErrorLines = 6;

// The last `count` lines of `text`, without the final line feeds.
std::string lastLines(std::string_view text, std::size_t count) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::size_t begin = text.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t newline = begin == 0 ? std::string_view::npos : text.rfind('\n', begin - 1);
    if (newline == std::string_view::npos) return std::string(text);
    begin = newline;
  }
  return std::string(text.substr(begin + 1));
}

// Tells the user how one run goes. The task's progress and completion come one after the other
// on its waiter thread; the "Stop" button comes from the notification service's thread.
class ScriptRunNotices {
 public:
  ScriptRunNotices(Platform& platform, ScriptRun run, std::shared_ptr<UserUnixTask> task)
      : platform_(platform), run_(std::move(run)), task_(std::move(task)) {}

  void stillRunning() {
    const std::string quoted = "\u201c" + run_.actionName + "\u201d";
    DesktopNotice notice;
    Bundle& bundle = platform_.mainBundle;
    if (run_.itemCount == 1) {
      notice.summary =
          formatLogMessage(bundle.localizedString("Running %@ on 1 item\u2026"), {quoted});
    } else {
      notice.summary = formatLogMessage(bundle.localizedString("Running %@ on %@ items\u2026"),
                                        {quoted, std::to_string(run_.itemCount)});
    }
    notice.actions = {{"stop", bundle.localizedString("Stop")}};
    notice.resident = true;
    std::weak_ptr<UserUnixTask> task = task_;
    Result<std::uint32_t> shown = platform_.desktopNotifications.notify(
        notice, 0, [stopped = stopped_, task](const std::string& key) {
          if (std::shared_ptr<UserUnixTask> running = task.lock(); running && key == "stop") {
            *stopped = true;
            running->terminate();
          }
        });
    if (shown.ok()) runningNotice_ = shown.value();
  }

  // Whether the user stopped the run (which then never counts as done, whatever its status).
  bool stopped() const { return *stopped_; }

  void ended(const TaskOutcome& outcome) {
    // Ended as the user asked: no failure to tell.
    if (!outcome.errorDescription || *stopped_) {
      if (runningNotice_ != 0) platform_.desktopNotifications.withdraw(runningNotice_);
      return;
    }
    DesktopNotice notice;
    notice.summary = formatLogMessage(platform_.mainBundle.localizedString("%@ failed"),
                                      {"\u201c" + run_.actionName + "\u201d"});
    notice.body = capitalized(*outcome.errorDescription) + ".";
    if (!run_.itemPath.empty()) notice.body = run_.itemPath + "\n" + notice.body;
    const std::string errors = lastLines(outcome.standardError, kShownErrorLines);
    if (!errors.empty()) notice.body += "\n" + errors;
    Result<std::uint32_t> shown = platform_.desktopNotifications.notify(notice, runningNotice_, {});
    if (shown.ok()) return;
    if (runningNotice_ != 0) platform_.desktopNotifications.withdraw(runningNotice_);
    showErrorAlert(platform_, notice.summary + ": " + notice.body);
  }

 private:
  static std::string capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
      text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  }

  Platform& platform_;
  const ScriptRun run_;
  // Kept alive by the run; the Stop button only looks at it.
  const std::shared_ptr<UserUnixTask> task_;
  std::uint32_t runningNotice_ = 0;
  // Set by the Stop button, which may outlive the run.
  const std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
};

// Hands a run's captured output to the runner, which shows it in a window with how the run
// ended; `unshown` hears why when it cannot (nothing is left behind then).
void showOutput(Platform& platform, const ScriptRun& run, const TaskOutcome& outcome,
                std::function<void(const std::string&)> unshown) {
  FileSystem& files = platform.files;
  const Url file =
      files.temporaryDirectory().appendingPathComponent("script-output-" + makeUuidString());
  if (!files.createFileAtPath(file.path(), bytesFromText(outcome.output), 0600)) {
    return unshown(files.temporaryDirectory().path() + " cannot hold the output");
  }
  using namespace runner_request;
  std::vector<QueryItem> items = {{std::string(kTitle), run.actionName},
                                  {std::string(kStatus), outcome.errorDescription.value_or("")},
                                  {std::string(kCut), outcome.outputCut ? "true" : "false"},
                                  {std::string(kFile), file.path()}};
  std::optional<Url> request =
      UrlComponents{std::string(kRunnerScheme), std::string(kShowOutput), std::move(items)}.url();
  if (!request) {
    files.removeItemAtURL(file);
    return unshown("no request URL can be formed");
  }
  sendToRunner(platform, *request, {},
               [&files, file, unshown = std::move(unshown)](std::optional<std::string> failure) {
                 if (!failure) return;
                 files.removeItemAtURL(file);
                 unshown(*failure);
               });
}

}  // namespace

void runScript(Platform& platform, const ScriptRun& run, const Url& scriptFile,
               const std::string& shell, std::vector<std::string> scriptArguments,
               TaskEnvironment environment, CommandCompletion done) {
  auto cannotStart = [&platform, &done](const std::string& error,
                                        std::optional<std::string> refusal) {
    platform.log.log(LogLevel::kDebug, formatLogMessage("%@", {error}));
    // A failure the user cannot see would leave them hunting for the reason.
    Bundle& bundle = platform.mainBundle;
    showErrorAlert(platform,
                   refusal
                       ? formatLogMessage(bundle.localizedString("Quoxel cannot run its runner "
                                                                 "script: %@; open Quoxel Settings "
                                                                 "\u203a Setup"),
                                          {*refusal})
                       : bundle.localizedString("Quoxel's runner script is not installed; "
                                                "open Quoxel Settings \u203a Setup"));
    complete(done, error);
  };
  std::optional<Url> runner = runnerScriptURL(platform);
  if (!runner) return cannotStart("the Application Scripts folder cannot be located", {});
  Result<std::unique_ptr<UserUnixTask>> created = platform.userTasks.initWithURL(*runner);
  if (!created.ok()) {
    // Missing is one thing; in place but refused (a folder others may change, a link) another.
    std::optional<std::string> refusal = platform.userTasks.scriptRefusal(*runner);
    if (!refusal && platform.files.attributesOfItemAtPath(runner->path()).ok())
      refusal = created.status().message();
    return cannotStart(created.status().message(), std::move(refusal));
  }
  std::shared_ptr<UserUnixTask> task = std::move(created).value();
  auto notices = std::make_shared<ScriptRunNotices>(platform, run, task);
  TaskOptions options;
  TaskProgress progress{kStillRunningAfter, [notices] { notices->stillRunning(); }};
  if (run.place == ScriptRunPlace::terminal) {
    Result<std::vector<std::string>> terminal = platform.terminals.terminalCommand();
    if (!terminal.ok()) {
      const std::string error = terminal.status().message();
      platform.log.log(LogLevel::kDebug, formatLogMessage("%@", {error}));
      notices->ended(TaskOutcome{error});
      return complete(done, error);
    }
    options.terminal = std::move(terminal).value();
    // The terminal's window shows how the run goes.
    progress = {};
  }
  options.capturesOutput = run.place == ScriptRunPlace::output;
  environment.emplace_back(
      std::string(kRunnerLogVariable),
      platform.files.temporaryDirectory().appendingPathComponent("runner.log").path());
  Log& log = platform.log;
  scriptArguments.insert(scriptArguments.begin(), {shell, scriptFile.path()});
  task->executeWithArguments(
      std::move(scriptArguments), std::move(environment),
      [&platform, &log, notices, run, done](TaskOutcome outcome) {
        if (outcome.errorDescription)
          log.log(LogLevel::kDebug, formatLogMessage("%@", {*outcome.errorDescription}));
        log.log(LogLevel::kDebug, "complete");
        if (run.place == ScriptRunPlace::output && !notices->stopped()) {
          // The window tells how the run ended; without it, the notices do.
          notices->ended(TaskOutcome{});
          showOutput(platform, run, outcome, [&log, notices, outcome](const std::string& why) {
            log.log(LogLevel::kError, formatLogMessage("the output cannot be shown: %@", {why}));
            notices->ended(outcome);
          });
        } else {
          notices->ended(outcome);
        }
        if (!outcome.errorDescription && notices->stopped())
          outcome.errorDescription = "the run was stopped";
        complete(done, std::move(outcome.errorDescription));
      },
      std::move(progress), std::move(options));
}

}  // namespace quoxel
