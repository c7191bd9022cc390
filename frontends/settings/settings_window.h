#ifndef QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WINDOW_H_
#define QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WINDOW_H_

#include <adwaita.h>

#include <memory>
#include <string>

#include "frontends/settings/core/settings_editor.h"
#include "frontends/settings/page_context.h"
#include "frontends/settings/settings_watch.h"
#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

namespace quoxel::settings {

class FoldersPage;
class ActionsPage;
class OptionsPage;
class SetupPage;

// Where the settings window finds what it shows and changes.
struct WindowServices {
  Platform& platform;
  std::string settingsFile;     // watched for changes made elsewhere
  std::string extensionBundle;  // the extension bundle the menu preview runs as
};

// The settings window: pages for folders, actions, options and setup over one SettingsEditor, an
// error banner while the settings cannot be read, and toasts that report changes and offer to
// undo them. Follows changes made elsewhere. Lives on the main thread; deletes itself with its
// window.
class SettingsWindow {
 public:
  static SettingsWindow* open(AdwApplication* application, WindowServices services);
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

 private:
  SettingsWindow(AdwApplication* application, WindowServices services);
  ~SettingsWindow();

  // The pages' reports (PageContext::report and toast).
  void report(const EditResult& result, const std::string& done);
  void toast(const std::string& text);
  void undo();

  GtkWidget* makeContent();
  void addPage(GtkWidget* page, const char* name, const char* title, const char* icon);
  // Shows the settings read now in every page (soon, on the main loop; requests coalesce).
  void refreshSoon();
  void refresh();
  void reloadFromDisk();
  // Shows `toast` (taking it) in place of the one shown.
  void showToast(AdwToast* toast);

  WindowServices services_;
  std::unique_ptr<LinuxPlatform> extension_;  // the extension bundle's (PageContext::extension)
  SettingsEditor editor_;
  GtkWidget* window_ = nullptr;
  // What the pages and their dialogs use of the window; made with the window, before the pages.
  std::unique_ptr<PageContext> pageContext_;
  GtkWidget* stack_ = nullptr;
  GtkWidget* toasts_ = nullptr;
  AdwToast* shownToast_ = nullptr;  // until it is gone (a weak pointer)
  GtkWidget* banner_ = nullptr;
  GtkWidget* bannerText_ = nullptr;
  std::unique_ptr<FoldersPage> folders_;
  std::unique_ptr<ActionsPage> actions_;
  std::unique_ptr<OptionsPage> options_;
  std::unique_ptr<SetupPage> setup_;
  std::unique_ptr<SettingsWatch> watch_;
  bool refreshPending_ = false;
  // False once the window is gone, for callbacks still on their way.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_SETTINGS_WINDOW_H_
