/*
 * Serves one request from its argument to an exit code: loads the text, takes out its proof,
 * parses it, then opens items, adds a watched folder or shows a script's output. Opening items
 * rests on the stored settings, whatever the proof says; adding a folder named by the request
 * needs a proof or the user's consent; showing output needs a proof. Answers from the open panel
 * and the workspace come through callbacks and are waited for with a promise and its future.
 * Failures are reported by runnerFailure, except a folder nobody agreed to, which is only logged.
 */
#include "frontends/runner/core/runner_commands.h"

#include <algorithm>
#include <future>
#include <iostream>

#include "base/log_format.h"
#include "frontends/runner/core/request_file.h"
#include "frontends/runner/core/request_proof.h"
#include "model/folder_model.h"
#include "model/folder_to_watch.h"
#include "model/settings_store.h"
#include "model/shared_setting.h"

namespace quoxel {
namespace {

void note(Platform& platform, const std::string& message) {
  platform.log.log(LogLevel::kDebug, message);
}

std::string inQuotes(std::string_view text) { return "\u201c" + std::string(text) + "\u201d"; }

// Asks for one folder and blocks until the panel's callback has run; nullopt when the user gave no
// folder.
std::optional<std::string> askForFolder(Platform& platform) {
  OpenPanelOptions options;
  options.canChooseDirectories = true;
  options.canChooseFiles = false;
  options.canCreateDirectories = true;
  // Shared because a promise cannot be copied, while the callback that holds it may be. The
  // callback has to run once: get() waits for it, and a second set_value would throw.
  auto chosen = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> answer = chosen->get_future();
  platform.openPanel.begin(options, [chosen](long response, std::optional<Url> url) {
    if (response == kModalResponseOK && url) {
      chosen->set_value(url->path());
    } else {
      chosen->set_value(std::nullopt);
    }
  });
  return answer.get();
}

// Whether the user chose `applicationPath` for an enabled application action, as stored now.
bool isConfiguredApplication(Platform& platform, const std::string& applicationPath) {
  for (const ActionModel& action : allEnabledActions(SharedSettings::of(platform))) {
    // The type is compared as well as the path, so an action of another type with the same path
    // allows nothing. Paths are compared as text: "/opt/x/../app" does not match a stored
    // "/opt/app".
    if (action.actionType() == ActionType::application &&
        action.applicationPath == applicationPath) {
      return true;
    }
  }
  return false;
}

// `item` as the kernel reaches it; for an item that does not exist (yet), the resolved path of
// its folder with its name. nullopt when neither can be had, or for a dangling link.
std::optional<std::string> resolvedItem(const FileSystem& files, const std::string& item) {
  if (std::optional<std::string> resolved = files.resolvingSymlinksInPath(item)) return resolved;
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the substr below is still valid;
  // the check after it then refuses the item. A path ending in '/' has an empty name and is
  // refused too.
  const std::size_t slash = item.rfind('/');
  const std::string name = item.substr(slash + 1);
  if (slash == std::string::npos || name.empty() || name == "." || name == "..")
    return std::nullopt;
  // Something is there that cannot be reached: a link leading nowhere, or round.
  if (files.attributesOfItemAtPath(item).ok()) return std::nullopt;
  // Only the folder has to exist. For a missing "/w/new.txt" where /w links to /data/w, the result
  // is "/data/w/new.txt". An item directly under the root has its slash at 0, so "/" is resolved
  // rather than an empty string, and the return below avoids a doubled slash.
  std::optional<std::string> folder =
      files.resolvingSymlinksInPath(slash == 0 ? "/" : item.substr(0, slash));
  if (!folder) return std::nullopt;
  return (*folder == "/" ? "" : *folder) + "/" + name;
}

// Whether `path` is `folder` or lies inside it, compared name by name: /home/P holds
// /home/P/a, not /home/PX/a.
bool isInside(std::string_view path, std::string_view folder) {
  // The root already ends in a slash, so the test below would look at the 'h' of "/home" and
  // wrongly say no.
  if (folder == "/") return path.starts_with('/');
  // Once the prefix matches and the sizes differ, `path` is the longer one, so the index is in
  // range.
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The paths `items` lead to, each in an enabled watched folder as stored now; or why they may not
// be opened. Links and dots are resolved on both sides first, so a path that only looks as if it
// were inside (".." or a link leading out) is refused, and the application gets what was checked.
Result<std::vector<std::string>> itemsToOpen(Platform& platform,
                                             const std::vector<std::string>& items) {
  std::vector<std::string> folders;
  // A watched folder that cannot be resolved is left out, so it lets no item through.
  for (const std::string& path : enabledPaths(SharedSettings::of(platform))) {
    if (std::optional<std::string> folder = platform.files.resolvingSymlinksInPath(path)) {
      folders.push_back(*folder);
    }
  }
  std::vector<std::string> resolvedItems;
  // All or nothing: the first item that is missing or outside the folders ends the check with an
  // error, and none of the items is opened.
  for (const std::string& item : items) {
    std::optional<std::string> resolved = resolvedItem(platform.files, item);
    if (!resolved) return Status::Error(inQuotes(item) + " cannot be found.");
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const std::string& folder) { return isInside(*resolved, folder); })) {
      return Status::Error(inQuotes(item) +
                           " is not in a folder Quoxel watches. Quoxel opens only items in its "
                           "watched folders.");
    }
    resolvedItems.push_back(*std::move(resolved));
  }
  return resolvedItems;
}

// Whether the user agrees to watch `folder`, asked for by a request that does not prove it came
// from Quoxel. "Cancel" is the first button: the default, and the answer where nobody can be
// asked.
bool userAgreesToWatch(Platform& platform, const std::string& folder) {
  Alert alert;
  alert.style = AlertStyle::kWarning;
  alert.messageText = "Add " + inQuotes(folder) + " to the watched folders?";
  alert.informativeText =
      "A link asked Quoxel to watch this folder. Quoxel's actions then show in the menus of "
      "every item in it.";
  alert.buttons = {platform.mainBundle.localizedString("Cancel"),
                   platform.mainBundle.localizedString("Add Folder")};
  // runModal's result is compared with the index of "Add Folder" in `buttons`. Changing the order
  // of the buttons means changing this number too, or "Cancel" would count as consent.
  return platform.alerts.runModal(alert) == 1;
}

}  // namespace

// Logs before the modal alert, so the failure is on record while the dialog still waits. The exit
// code is passed through so that callers can report and return in one statement.
int runnerFailure(Platform& platform, std::string_view headline, std::string_view detail,
                  int exitCode) {
  platform.log.log(LogLevel::kError, std::string(headline) + ": " + std::string(detail));
  Alert alert;
  alert.style = AlertStyle::kWarning;
  alert.messageText = std::string(headline);
  alert.informativeText = std::string(detail);
  alert.buttons.push_back(platform.mainBundle.localizedString("Okay"));
  platform.alerts.runModal(alert);
  return exitCode;
}

int serveRequest(Platform& platform, std::string_view argument,
                 const ShowScriptOutput& showOutput) {
  constexpr std::string_view kCannotRead = "Quoxel could not read its request";
  const std::string privateFolder = platform.files.temporaryDirectory().path();
  std::string text(argument);
  // A URL starts with its scheme, so a leading '/' can only mean the path of a request file. That
  // file is gone after this call; a request that fails later cannot be served from it again.
  if (argument.starts_with('/')) {
    Result<std::string> taken = takeRequestFile(text, privateFolder);
    if (!taken.ok()) {
      return runnerFailure(platform, kCannotRead, taken.status().message(), kRunnerBadRequest);
    }
    text = taken.value();
  }
  // This has to come before parsing: the proof covers the raw text, and the parser ignores items
  // it does not know, so a proof left in would go unnoticed.
  Result<CheckedRequest> checked = takeProof(text, privateFolder);
  if (!checked.ok()) {
    return runnerFailure(platform, kCannotRead, checked.status().message(), kRunnerBadRequest);
  }
  Result<RunnerRequest> parsed = parseRunnerRequest(checked.value().text);
  if (!parsed.ok()) {
    return runnerFailure(platform, kCannotRead, parsed.status().message(), kRunnerBadRequest);
  }
  if (auto* runApp = std::get_if<RunAppRequest>(&parsed.value())) {
    return performRunApp(platform, *runApp);
  }
  if (auto* output = std::get_if<ShowOutputRequest>(&parsed.value())) {
    return performShowOutput(platform, *output, checked.value().proven, showOutput);
  }
  // AddFolderRequest is the one alternative left here. A new type in RunnerRequest needs its own
  // branch above, or std::get throws std::bad_variant_access.
  return performAddFolder(platform, std::get<AddFolderRequest>(parsed.value()),
                          checked.value().proven);
}

int performRunApp(Platform& platform, const RunAppRequest& request) {
  const std::string application = Url::fileURLWithPath(request.applicationPath).lastPathComponent();
  // Checked before the items, so a request for an application that is not configured is refused
  // without looking at any path it lists.
  if (!isConfiguredApplication(platform, request.applicationPath)) {
    return runnerFailure(platform, "Quoxel did not open the items",
                         inQuotes(request.applicationPath) +
                             " is not the application of an enabled action. Quoxel opens items "
                             "only with the applications of its actions.",
                         kRunnerFailure);
  }
  Result<std::vector<std::string>> checked = itemsToOpen(platform, request.items);
  if (!checked.ok()) {
    return runnerFailure(platform, "Quoxel did not open the items", checked.status().message(),
                         kRunnerFailure);
  }
  std::vector<Url> items;
  // Built from the resolved paths, not from request.items: opening the original text could follow
  // a link that leads somewhere other than what was checked.
  for (const std::string& item : checked.value()) items.push_back(Url::fileURLWithPath(item));
  if (request.hidesOthers) {
    // Desktops on Linux have no common way to hide other applications' windows.
    note(platform, "hidesOthers is not supported here; other applications stay as they are");
  }
  auto outcome = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> result = outcome->get_future();
  platform.workspace.openURLs(
      items, Url::fileURLWithPath(request.applicationPath),
      [outcome](const std::shared_ptr<RunningApplication>&, std::optional<std::string> error) {
        outcome->set_value(std::move(error));
      });
  // Blocks until the workspace reports. An empty optional means success; otherwise it holds the
  // reason shown to the user.
  std::optional<std::string> error = result.get();
  platform.workspace.waitForPendingCompletions();
  if (error) {
    return runnerFailure(platform, "Quoxel could not open the items with " + inQuotes(application),
                         *error, kRunnerFailure);
  }
  note(platform,
       "opened " + std::to_string(items.size()) + " item(s) with " + request.applicationPath);
  return kRunnerSuccess;
}

int performAddFolder(Platform& platform, const AddFolderRequest& request, bool proven) {
  constexpr std::string_view kCannotAdd = "Quoxel could not add the folder";
  std::optional<std::string> chosen = request.folder;
  // The panel is opened only when the request names no folder. If it gives none either, the next
  // line ends the request as a failure.
  if (!chosen) chosen = askForFolder(platform);
  if (!chosen) return runnerFailure(platform, kCannotAdd, "no folder was chosen", kRunnerFailure);
  // Comes before the question to the user, so the alert names the very path that would be stored,
  // and a folder that cannot be watched is refused without asking.
  Result<std::string> folder = folderPathToWatch(platform.files, *chosen);
  if (!folder.ok()) {
    return runnerFailure(platform, kCannotAdd, folder.status().message(), kRunnerFailure);
  }
  // A folder the user chose in the panel needs no second question.
  if (request.folder && !proven && !userAgreesToWatch(platform, folder.value())) {
    // No second alert here: the user has just answered one, so the refusal goes to the log alone.
    platform.log.log(LogLevel::kError, "not added " + folder.value() +
                                           ": the request did not come from Quoxel's menu, and "
                                           "nobody agreed to it");
    return kRunnerFailure;
  }

  SettingsStore store(platform);
  SettingsChange change = store.editFolders([&](std::vector<FolderModel>& folders) {
    return appendFolderRecord(folders, folder.value(), /*isEnabled=*/true);
  });
  // Every case but kSaved returns, so the code after the switch runs for a saved change. There is
  // no default: a new outcome without a case would fall through and be reported as success.
  switch (change.outcome) {
    case ListEditOutcome::kUnreadable:
      return runnerFailure(platform, kCannotAdd,
                           "the folder list is left as it is: " + change.status.message(),
                           kRunnerFailure);
    case ListEditOutcome::kRefused:
    case ListEditOutcome::kNameTaken:
    case ListEditOutcome::kNotSaved:
      return runnerFailure(platform, kCannotAdd,
                           "cannot save the folder list: " + change.status.message(),
                           kRunnerFailure);
    // The folder was listed before, so nothing had to change. This counts as success, which makes
    // repeating a request harmless.
    case ListEditOutcome::kKept:
      note(platform, folder.value() + " is watched already");
      return kRunnerSuccess;
    case ListEditOutcome::kSaved:
      break;
  }
  // A notification that could not be posted does not undo the save, so it is a warning and the
  // exit code stays kRunnerSuccess.
  for (const SettingsChange::NotPosted& missed : change.notPosted) {
    // The folder is saved; running extensions see it when they next start.
    std::cerr << "QuoxelRunner: warning: " << missed.reason << std::endl;
    platform.log.log(LogLevel::kError, missed.reason);
  }
  note(platform, "added " + folder.value());
  return kRunnerSuccess;
}

int performShowOutput(Platform& platform, const ShowOutputRequest& request, bool proven,
                      const ShowScriptOutput& showOutput) {
  constexpr std::string_view kCannotShow = "Quoxel could not show the output";
  // Checked before the file is taken, because taking removes it: a request without proof must not
  // use up the output of a real run.
  if (!proven) {
    return runnerFailure(platform, kCannotShow,
                         "The request did not come from Quoxel's menu; only Quoxel's own runs "
                         "show their output.",
                         kRunnerFailure);
  }
  // The request's file name is held to the same rules as a request file: directly in the private
  // folder, the user's own, and within the size limit.
  Result<std::string> output =
      takeRequestFile(request.file, platform.files.temporaryDirectory().path());
  if (!output.ok()) {
    return runnerFailure(platform, kCannotShow, output.status().message(), kRunnerFailure);
  }
  Bundle& bundle = platform.mainBundle;
  const std::string name = inQuotes(request.title);
  ScriptOutputView view;
  view.windowTitle = formatLogMessage(bundle.localizedString("Output of %@"), {name});
  // An empty status means success. With the title Resize and the status "no space", the line reads
  // “Resize” failed: no space, in the user's language where a translation exists.
  view.statusLine =
      request.status.empty()
          ? formatLogMessage(bundle.localizedString("%@ finished"), {name})
          : formatLogMessage(bundle.localizedString("%@ failed: %@"), {name, request.status});
  if (request.cut) {
    view.cutNote =
        bundle.localizedString("Only the first MiB of the output is shown; the rest was cut.");
  }
  view.output = std::move(output).value();
  view.copyLabel = bundle.localizedString("Copy");
  view.closeLabel = bundle.localizedString("Close");
  // An empty std::function would throw if called, so it is tested first. Both that and a false
  // result, meaning no window could be shown, lead to standard output, where the script's bytes
  // are written unchanged.
  if (!showOutput || !showOutput(view)) {
    std::cout << view.statusLine << "\n";
    if (!view.cutNote.empty()) std::cout << view.cutNote << "\n";
    std::cout << view.output << std::flush;
  }
  note(platform, "showed the output of " + name);
  return kRunnerSuccess;
}

}  // namespace quoxel
