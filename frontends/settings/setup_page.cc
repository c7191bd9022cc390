/*
 * Shows whether runner.sh and the file manager modules are in place and offers the step that is
 * still needed. Each showing asks the system again through runnerStatus() and fileManagerSetup()
 * and turns the answers into texts, buttons and icons. The installing_ flag is set while the
 * folder chooser is open and greys out both runner buttons. Installs and quit commands report
 * their outcome in a toast, and a file monitor redraws the runner row when runner.sh changes.
 */
#include "frontends/settings/setup_page.h"

#include <adwaita.h>

#include <optional>
#include <string>

#include "frontends/settings/core/setup_status.h"
#include "frontends/settings/gtk_support.h"
#include "kit/quoxel_kit.h"

namespace quoxel::settings {
namespace {

std::string displayName(const ExtensionManagement::HostStatus& host) {
  return host.title.empty() ? host.host : host.title;
}

// For display: {"app", "-q"} becomes "app -q". runQuitCommand() gets the word list itself, so this
// text is never split back into arguments.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The switch has no default, so a compiler can warn when a new state is not handled. The state
// without a folder leaves the switch and takes the text at the end.
std::string runnerText(const RunnerStatus& status) {
  switch (status.state) {
    case RunnerStatus::State::kInstalled:
      return _("Installed: script actions can run.");
    case RunnerStatus::State::kOutdated:
      return _("Outdated: script actions run, but a failing script reads as a success. Update it.");
    case RunnerStatus::State::kMissing:
      return _("Not installed: script actions cannot run until it is.");
    case RunnerStatus::State::kNotUsable:
      return status.refusal.empty()
                 ? _("Not usable: something else (such as a link) is in its place. Script "
                     "actions cannot run.")
                 : format(_("Not usable: %s. Script actions cannot run."), status.refusal);
    case RunnerStatus::State::kNoScriptsFolder:
      break;
  }
  return _("This system gives Quoxel no folder for it.");
}

// The one-click button for the state: what puts a usable, current runner.sh in place.
const char* installLabel(RunnerStatus::State state) {
  switch (state) {
    case RunnerStatus::State::kOutdated:
      return _("_Update");
    case RunnerStatus::State::kInstalled:
    case RunnerStatus::State::kNoScriptsFolder:
      // Null makes showRunner() hide the button: either the script is already current, or there is
      // no folder to put it in.
      return nullptr;
    case RunnerStatus::State::kMissing:
    case RunnerStatus::State::kNotUsable:
      break;
  }
  return _("_Install");
}

std::string setupText(const FileManagerSetup& setup, const std::string& name) {
  switch (setup.step) {
    case FileManagerSetup::Step::kInstallModule:
      // The package name is built from the host's identifier: "abc" gives "quoxel-abc".
      return format(_("Quoxel's module is not installed: install the package %s."),
                    "quoxel-" + setup.host.host);
    case FileManagerSetup::Step::kEnableModule:
      // A hint supplied for the host replaces the general sentence.
      return setup.host.settingsHint.empty()
                 ? format(_("Quoxel is switched off in the settings of %s."), name)
                 : setup.host.settingsHint;
    case FileManagerSetup::Step::kRestart:
      break;
  }
  std::string text = format(_("Quoxel is enabled. A %s window opened before Quoxel was "
                              "installed shows its items after a restart."),
                            name);
  // The same condition decides in showFileManagers() whether the row gets a Quit button, so text
  // and button appear together.
  if (!setup.host.quitCommand.empty()) {
    text += " " + format(_("To quit it: %s"), joined(setup.host.quitCommand));
  }
  return text;
}

GtkWidget* group(const char* title, const char* description) {
  GtkWidget* widget = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(widget), title);
  adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(widget), description);
  return widget;
}

}  // namespace

// Builds the widgets without any status. show() fills them in later, and should run once the page
// is in its stack, since the badge on the tab is set through the parent.
SetupPage::SetupPage(const PageContext& context)
    : context_(context), page_(adw_preferences_page_new()) {
  GtkWidget* runner = group(_("Runner Script"), _("Script actions run through runner.sh, which "
                                                  "Quoxel installs in its own folder."));
  runnerRow_ = adw_action_row_new();
  // The subtitle holds paths and refusal texts, in which "&" or "<" would otherwise be parsed as
  // markup.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(runnerRow_), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(runnerRow_), "runner.sh");
  // Zero means no limit, so a long explanation and the path below it are not cut off.
  adw_action_row_set_subtitle_lines(ADW_ACTION_ROW(runnerRow_), 0);
  chooseButton_ = textButton(_("_Choose Folder…"));
  gtk_widget_set_valign(chooseButton_, GTK_ALIGN_CENTER);
  connectSignal(chooseButton_, "clicked", [this] { chooseFolder(); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(runnerRow_), chooseButton_);
  installButton_ = textButton(_("_Install"));
  gtk_widget_set_valign(installButton_, GTK_ALIGN_CENTER);
  gtk_widget_add_css_class(installButton_, "suggested-action");
  connectSignal(installButton_, "clicked", [this] { installInProposedFolder(); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(runnerRow_), installButton_);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(runner), runnerRow_);
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(page_), ADW_PREFERENCES_GROUP(runner));

  GtkWidget* managers =
      group(_("File Managers"), _("Quoxel's items appear in the context menus of these file "
                                  "managers."));
  GtkWidget* check = textButton(_("_Check Again"));
  gtk_widget_set_valign(check, GTK_ALIGN_CENTER);
  connectSignal(check, "clicked", [this] { show(); });
  adw_preferences_group_set_header_suffix(ADW_PREFERENCES_GROUP(managers), check);
  managers_ = gtk_list_box_new();
  gtk_widget_add_css_class(managers_, "boxed-list");
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(managers_), GTK_SELECTION_NONE);
  GtkWidget* none = gtk_label_new(_("No file manager that Quoxel supports is installed."));
  gtk_widget_add_css_class(none, "dim-label");
  gtk_widget_set_margin_top(none, 18);
  gtk_widget_set_margin_bottom(none, 18);
  // The list box shows this by itself while it has no rows, so showFileManagers() needs no case
  // for an empty result.
  gtk_list_box_set_placeholder(GTK_LIST_BOX(managers_), none);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(managers), managers_);
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(page_), ADW_PREFERENCES_GROUP(managers));
  // Comes last because the handler it connects updates the row and the buttons made above.
  watchRunner();
}

// The signal handler holds a plain pointer to this page, so it is disconnected before the page
// goes. The monitor may be null, when watchRunner() had nothing to watch or could not start.
SetupPage::~SetupPage() {
  if (runnerMonitor_ != nullptr) {
    g_signal_handlers_disconnect_by_data(runnerMonitor_, this);
    g_file_monitor_cancel(runnerMonitor_);
    g_object_unref(runnerMonitor_);
  }
}

// Without a runner path or a monitor the page still works: the row is then updated by show() and
// by the page's own installs, just not by changes made elsewhere.
void SetupPage::watchRunner() {
  std::optional<Url> runner = QuoxelKit::runnerURL(context_.platform);
  if (!runner) return;
  GFile* file = g_file_new_for_path(runner->path().c_str());
  // Follows runner.sh also while it or its folder is missing.
  runnerMonitor_ = g_file_monitor_file(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
  g_object_unref(file);
  if (runnerMonitor_ == nullptr) return;
  // The swapped form passes the page as the first argument, so the handler can leave out the
  // signal's own parameters. The unary plus turns the lambda into the function pointer that
  // G_CALLBACK needs.
  g_signal_connect_swapped(runnerMonitor_, "changed",
                           G_CALLBACK(+[](SetupPage* page) { page->showRunner(); }), this);
}

void SetupPage::show() {
  showRunner();
  showFileManagers();
}

void SetupPage::showRunner() {
  const RunnerStatus status = runnerStatus(context_.platform);
  std::string subtitle = runnerText(status);
  if (!status.path.empty()) subtitle += "\n" + displayPath(status.path);
  adw_action_row_set_subtitle(ADW_ACTION_ROW(runnerRow_), subtitle.c_str());
  const char* install = installLabel(status.state);
  gtk_widget_set_visible(installButton_, install != nullptr);
  if (install != nullptr) setTextButtonLabel(installButton_, install);
  const bool folder = status.state != RunnerStatus::State::kNoScriptsFolder;
  // Both buttons stay grey while the chooser is open, so a second install cannot be started from
  // here on top of the first.
  gtk_widget_set_sensitive(installButton_, !installing_ && folder);
  gtk_widget_set_sensitive(chooseButton_, !installing_ && folder);
  // The badge on the page's tab: script actions cannot run until this page is seen to.
  GtkWidget* stack = gtk_widget_get_parent(page_);
  // Until the window adds the page to its stack there is no tab to put a badge on.
  if (stack != nullptr && ADW_IS_VIEW_STACK(stack)) {
    // An outdated runner gets no badge, since script actions still run with it.
    const bool missing = status.state == RunnerStatus::State::kMissing ||
                         status.state == RunnerStatus::State::kNotUsable;
    adw_view_stack_page_set_needs_attention(adw_view_stack_get_page(ADW_VIEW_STACK(stack), page_),
                                            missing);
  }
}

void SetupPage::showFileManagers() {
  // Removing row 0 moves the others up, so the loop ends when no row is left at that index.
  while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(managers_), 0)) {
    gtk_list_box_remove(GTK_LIST_BOX(managers_), GTK_WIDGET(row));
  }
  for (const FileManagerSetup& setup : fileManagerSetup(context_.platform)) {
    const std::string name = displayName(setup.host);
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), name.c_str());
    adw_action_row_set_subtitle(ADW_ACTION_ROW(row), setupText(setup, name).c_str());
    adw_action_row_set_subtitle_lines(ADW_ACTION_ROW(row), 0);
    // kRestart is the state in which Quoxel is enabled; at most, windows opened earlier need a
    // restart. It therefore counts as ready.
    const bool ready = setup.step == FileManagerSetup::Step::kRestart;
    GtkWidget* state =
        gtk_image_new_from_icon_name(ready ? "emblem-ok-symbolic" : "dialog-warning-symbolic");
    gtk_widget_add_css_class(state, ready ? "success" : "warning");
    // The icon alone carries the state, so screen readers need it in words.
    setAccessibleLabel(state, ready ? _("Ready") : _("Needs a step"));
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), state);
    if (ready && !setup.host.quitCommand.empty()) {
      GtkWidget* quit = gtk_button_new_with_label(format(_("Quit %s"), name).c_str());
      gtk_widget_set_valign(quit, GTK_ALIGN_CENTER);
      // Copies the name and the command, because the click comes long after the loop variable they
      // are taken from has gone.
      connectSignal(quit, "clicked", [this, name, command = setup.host.quitCommand] {
        runQuitCommand(name, command);
      });
      adw_action_row_add_suffix(ADW_ACTION_ROW(row), quit);
    }
    gtk_list_box_append(GTK_LIST_BOX(managers_), row);
  }
}

void SetupPage::installInProposedFolder() {
  const bool installed = QuoxelKit::installRunnerInProposedFolder(context_.platform);
  context_.toast(installed ? _("The runner script is installed.")
                           : _("The runner script was not installed: its folder cannot be "
                               "written. Try Choose Folder…"));
  // Runs after a failure too, so the row shows what is really in place.
  showRunner();
}

void SetupPage::chooseFolder() {
  // Set before the chooser opens and shown at once, which greys out the buttons. The callback
  // clears it for either answer; if it did not, they would stay grey.
  installing_ = true;
  showRunner();
  context_.toast(_("Choose the folder Quoxel proposes, or a folder above it."));
  // The open panel is the window's folder chooser: the answer comes on the main thread.
  QuoxelKit::installRunner(context_.platform, [this](bool installed) {
    installing_ = false;
    context_.toast(installed ? _("The runner script is installed.")
                             : _("The runner script was not installed. Choose the folder Quoxel "
                                 "proposes, or a folder above it."));
    showRunner();
  });
}

// The argument array borrows the characters of `command`, which must stay unchanged until the
// spawn call returns. GLib expects a null entry at the end and takes non-const pointers, hence the
// cast.
void SetupPage::runQuitCommand(const std::string& name, const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  // Finds the program through PATH and does not wait for it: false means that it could not be
  // started, and `error` then says why. GLib reaps the child itself, as G_SPAWN_DO_NOT_REAP_CHILD
  // is not set.
  if (!g_spawn_async(nullptr, argv.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                     nullptr, nullptr, nullptr, &error)) {
    context_.toast(format(_("%s cannot be quit"), name) + ": " + error->message);
    g_clear_error(&error);
    return;
  }
  context_.toast(format(_("%s quits; its next window shows Quoxel's items."), name));
}

}  // namespace quoxel::settings
