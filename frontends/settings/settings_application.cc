/*
 * Runs the GTK application and connects its two signals to one Instance. The primary process gets
 * "startup" once, which builds the platform, and then "activate" for each start, which opens the
 * window or raises the one that exists. activate relies on what startup has made. A later start in
 * the same session only forwards its activation, so its own Instance stays without a platform.
 */
#include "frontends/settings/settings_application.h"

#include <adwaita.h>
#include <gtksourceview/gtksource.h>

#include <memory>
#include <string>

#include "frontends/settings/file_chooser.h"
#include "frontends/settings/settings_window.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/linux/process_environment.h"
#include "platform/linux/translations.h"

namespace quoxel::settings {
namespace {

// What the primary instance keeps while it runs.
struct Instance {
  // Borrowed: runSettingsApplication holds the reference and gives it up.
  GtkApplication* application = nullptr;
  // Declared before the platform, which is given a raw pointer to it: members are destroyed in
  // reverse order, so the platform goes first.
  std::unique_ptr<GtkOpenPanel> openPanel;
  std::unique_ptr<LinuxPlatform> platform;
};

void startup(Instance& instance) {
  gtk_source_init();
  // The kit's open panel (the runner script's folder) is a folder chooser over the window.
  instance.openPanel = std::make_unique<GtkOpenPanel>([application = instance.application] {
    // Looked up at each call, since no window exists yet during startup.
    return gtk_application_get_active_window(application);
  });
  LinuxPlatformOptions options;
  options.openPanel = instance.openPanel.get();
  instance.platform = LinuxPlatform::create(options);
  // Needs the platform for the bundle's path, and comes before activate so that the window's texts
  // are made with the translations in place.
  useBundleTranslations(instance.platform->platform().mainBundle.bundlePath());
}

void activate(Instance& instance) {
  if (GtkWindow* window = gtk_application_get_active_window(instance.application)) {
    gtk_window_present(window);
    return;
  }
  Platform& platform = instance.platform->platform();
  const std::string host = platform.mainBundle.bundlePath();
  SettingsWindow::open(
      ADW_APPLICATION(instance.application),
      WindowServices{platform, plistSuiteFile(userConfigFolder(), kSharedSuiteName),
                     host + "/Contents/PlugIns/QuoxelSync.appex"});
}

}  // namespace

int runSettingsApplication(int argc, char** argv) {
  // Both handlers get the address of this local, so it has to outlast g_application_run.
  Instance instance;
  AdwApplication* application = adw_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS);
  instance.application = GTK_APPLICATION(application);
  g_signal_connect(application, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     startup(*static_cast<Instance*>(data));
                   }),
                   &instance);
  g_signal_connect(application, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                     activate(*static_cast<Instance*>(data));
                   }),
                   &instance);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}

}  // namespace quoxel::settings
