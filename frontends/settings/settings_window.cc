/*
 * Builds the settings window and keeps its pages in step with one SettingsEditor. An edit made on
 * a page comes back through report(), which picks a toast and asks for a refresh; the settings
 * watch, F5 and the banner's button read the file again and lead to the same refresh. Refreshes
 * run later on the main loop and are merged through refreshPending_. Deferred callbacks and toast
 * buttons may fire after the window has gone, so they check the shared alive_ flag before they
 * touch the object.
 */
#include "frontends/settings/settings_window.h"

#include <utility>

#include "frontends/settings/actions_page.h"
#include "frontends/settings/dialog_window.h"
#include "frontends/settings/folders_page.h"
#include "frontends/settings/gtk_support.h"
#include "frontends/settings/import_dialog.h"
#include "frontends/settings/options_page.h"
#include "frontends/settings/setup_page.h"

namespace quoxel::settings {
namespace {

constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 700;
// A toast that reports an error or offers undo stays long enough to be read and reached.
constexpr guint kToastSeconds = 10;

std::unique_ptr<LinuxPlatform> makeExtensionPlatform(const std::string& bundle) {
  LinuxPlatformOptions options;
  options.bundlePath = bundle;
  return LinuxPlatform::create(options);
}

}  // namespace

// The caller does not own the result: the "destroy" handler set in the constructor deletes the
// object, so the pointer must not be used once the window has closed.
SettingsWindow* SettingsWindow::open(AdwApplication* application, WindowServices services) {
  return new SettingsWindow(application, std::move(services));
}

// The later initialisers read services_, not the parameter, which has been moved from by then.
// This relies on services_ being declared before extension_ and editor_.
SettingsWindow::SettingsWindow(AdwApplication* application, WindowServices services)
    : services_(std::move(services)),
      extension_(makeExtensionPlatform(services_.extensionBundle)),
      editor_(services_.platform, services_.platform.programs) {
  window_ = adw_application_window_new(GTK_APPLICATION(application));
  gtk_window_set_title(GTK_WINDOW(window_), _("Quoxel"));
  gtk_window_set_default_size(GTK_WINDOW(window_), kDefaultWidth, kDefaultHeight);
  connectSignal(window_, "destroy", [this] { delete this; });
  // SetupPage keeps a reference to this context, not a copy, so it must exist before the pages and
  // stay at one address. It is declared ahead of the pages and is therefore destroyed after them.
  pageContext_ = std::make_unique<PageContext>(PageContext{
      .editor = editor_,
      .parent = GTK_WINDOW(window_),
      .platform = services_.platform,
      .extension = extension_->platform(),
      .programs = services_.platform.programs,
      .report = [this](const EditResult& result, const std::string& done) { report(result, done); },
      .toast = [this](const std::string& text) { toast(text); },
  });
  folders_ = std::make_unique<FoldersPage>(*pageContext_);
  actions_ = std::make_unique<ActionsPage>(*pageContext_);
  options_ = std::make_unique<OptionsPage>(*pageContext_);
  setup_ = std::make_unique<SetupPage>(*pageContext_);
  // Needs the pages, whose widgets it puts in the stack, and creates the toast overlay and banner
  // that the steps below use.
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(window_), makeContent());

  watch_ = std::make_unique<SettingsWatch>(services_.platform, services_.settingsFile,
                                           [this] { reloadFromDisk(); });
  // A watch with a problem does not stop the window; F5 still reads the settings by hand.
  if (!watch_->problem().empty()) {
    toast(format(_("Changes made elsewhere may not show here: %s"), watch_->problem()));
  }
  refresh();
  // refresh() leaves this page out, because it shows the state of the system and not the settings
  // snapshot.
  setup_->show();
  gtk_window_present(GTK_WINDOW(window_));
  // Waits for the main loop, so the constructor has finished first. The window can close before
  // that, hence the copy of alive_.
  runSoon([this, alive = alive_] {
    if (*alive) offerImportOnFirstStart(*pageContext_);
  });
}

SettingsWindow::~SettingsWindow() {
  *alive_ = false;
  // A toast may outlive this object. Its weak pointer would then write null into freed memory, so
  // it is removed here.
  if (shownToast_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(shownToast_), reinterpret_cast<gpointer*>(&shownToast_));
  }
  // Dropped by hand while everything its callback uses still exists: alive_ is declared after
  // watch_ and would otherwise be destroyed before it.
  watch_.reset();
}

GtkWidget* SettingsWindow::makeContent() {
  stack_ = adw_view_stack_new();
  addPage(folders_->widget(), "folders", _("Folders"), "folder-symbolic");
  addPage(actions_->widget(), "actions", _("Actions"), "system-run-symbolic");
  addPage(options_->widget(), "options", _("Options"), "emblem-system-symbolic");
  addPage(setup_->widget(), "setup", _("Setup"), "emblem-ok-symbolic");
  // Connected after the pages are added, so the stack's choice of a first visible page does not
  // run it during construction.
  connectSignal<void, GParamSpec*>(stack_, "notify::visible-child", [this](GParamSpec*) {
    const char* name = adw_view_stack_get_visible_child_name(ADW_VIEW_STACK(stack_));
    if (name != nullptr && std::string(name) == "setup") setup_->show();
    // A watched folder may have gone while the page was not shown.
    if (name != nullptr && std::string(name) == "folders") folders_->show(editor_.snapshot());
  });

  GtkWidget* header = adw_header_bar_new();
  GtkWidget* switcher = adw_view_switcher_title_new();
  adw_view_switcher_title_set_stack(ADW_VIEW_SWITCHER_TITLE(switcher), ADW_VIEW_STACK(stack_));
  adw_view_switcher_title_set_title(ADW_VIEW_SWITCHER_TITLE(switcher), _("Quoxel"));
  adw_header_bar_set_title_widget(ADW_HEADER_BAR(header), switcher);
  GtkWidget* bottom = adw_view_switcher_bar_new();
  adw_view_switcher_bar_set_stack(ADW_VIEW_SWITCHER_BAR(bottom), ADW_VIEW_STACK(stack_));
  // When the header is too narrow for the tabs it shows the title instead, and the bottom bar
  // takes over. SYNC_CREATE applies this from the start.
  g_object_bind_property(switcher, "title-visible", bottom, "reveal", G_BINDING_SYNC_CREATE);

  banner_ = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(banner_), GTK_MESSAGE_ERROR);
  bannerText_ = gtk_label_new("");
  gtk_label_set_wrap(GTK_LABEL(bannerText_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(bannerText_), 0);
  gtk_label_set_selectable(GTK_LABEL(bannerText_), TRUE);
  gtk_info_bar_add_child(GTK_INFO_BAR(banner_), bannerText_);
  gtk_info_bar_add_button(GTK_INFO_BAR(banner_), _("_Read Again"), GTK_RESPONSE_OK);
  // Refreshes whatever reload() returns, unlike reloadFromDisk().
  connectSignal<void, int>(banner_, "response", [this](int) {
    editor_.reload();
    refreshSoon();
  });
  gtk_info_bar_set_revealed(GTK_INFO_BAR(banner_), FALSE);

  toasts_ = adw_toast_overlay_new();
  adw_toast_overlay_set_child(ADW_TOAST_OVERLAY(toasts_), stack_);

  // The pages take the height between the header and the switcher bar of narrow windows.
  GtkWidget* content = column({header, banner_, toasts_});
  gtk_box_append(GTK_BOX(content), bottom);

  addShortcut(window_, "<Control>z", [this] { undo(); });
  addShortcut(window_, "<Control>w", [this] { gtk_window_close(GTK_WINDOW(window_)); });
  addShortcut(window_, "F5", [this] { reloadFromDisk(); });
  // These names must match those given to addPage(). Index 0 becomes Alt+1 for "folders" and index
  // 3 becomes Alt+4 for "setup".
  const char* pages[] = {"folders", "actions", "options", "setup"};
  for (int i = 0; i < 4; ++i) {
    const std::string shortcut = "<Alt>" + std::to_string(i + 1);
    addShortcut(window_, shortcut.c_str(), [this, name = pages[i]] {
      adw_view_stack_set_visible_child_name(ADW_VIEW_STACK(stack_), name);
    });
  }
  return content;
}

void SettingsWindow::addPage(GtkWidget* page, const char* name, const char* title,
                             const char* icon) {
  adw_view_stack_add_titled(ADW_VIEW_STACK(stack_), page, name, title);
  adw_view_stack_page_set_icon_name(adw_view_stack_get_page(ADW_VIEW_STACK(stack_), page), icon);
}

// Shows at most one toast. A message in the result wins over `done`, and Undo is offered just for
// a saved edit without a message. The refresh follows a failed edit too, so the pages go back to
// what the editor holds.
void SettingsWindow::report(const EditResult& result, const std::string& done) {
  if (!result.saved) {
    if (!result.message.empty()) toast(format(_("Not saved: %s"), result.message));
  } else if (!result.message.empty()) {
    toast(result.message);
  } else if (!done.empty()) {
    AdwToast* toast = adw_toast_new(done.c_str());
    adw_toast_set_button_label(toast, _("_Undo"));
    connectSignal(toast, "button-clicked", [this, alive = alive_] {
      if (*alive) undo();
    });
    showToast(toast);
  }
  refreshSoon();
}

void SettingsWindow::toast(const std::string& text) { showToast(adw_toast_new(text.c_str())); }

void SettingsWindow::showToast(AdwToast* toast) {
  // One toast at a time: a queue of them outlasts the edits they report and hides the list.
  if (shownToast_ != nullptr) adw_toast_dismiss(shownToast_);
  shownToast_ = toast;
  g_object_add_weak_pointer(G_OBJECT(toast), reinterpret_cast<gpointer*>(&shownToast_));
  adw_toast_set_timeout(toast, kToastSeconds);
  // The overlay takes ownership of the toast, so the toast is set up before this call.
  adw_toast_overlay_add_toast(ADW_TOAST_OVERLAY(toasts_), toast);
}

void SettingsWindow::undo() {
  if (!editor_.canUndo()) return;
  // The empty text means that a plain successful undo shows no toast, and so offers no undo of
  // itself.
  report(editor_.undo(), "");
}

void SettingsWindow::reloadFromDisk() {
  if (editor_.reload()) refreshSoon();
}

void SettingsWindow::refreshSoon() {
  if (refreshPending_) return;
  refreshPending_ = true;
  runSoon([this, alive = alive_] {
    if (!*alive) return;
    // Cleared before refresh(), so a request made while the pages are being filled gets a turn of
    // its own and is not swallowed.
    refreshPending_ = false;
    refresh();
  });
}

void SettingsWindow::refresh() {
  const SettingsSnapshot& snapshot = editor_.snapshot();
  if (snapshot.readError) {
    gtk_label_set_text(
        GTK_LABEL(bannerText_),
        (std::string(_("Quoxel cannot read its settings and changes nothing it cannot read:")) +
         "\n" + *snapshot.readError)
            .c_str());
  }
  // Follows the latest read in both directions: the banner goes away once a read succeeds. The
  // pages are filled either way.
  gtk_info_bar_set_revealed(GTK_INFO_BAR(banner_), snapshot.readError.has_value());
  folders_->show(snapshot);
  actions_->show(snapshot);
  options_->show(snapshot);
}

}  // namespace quoxel::settings
