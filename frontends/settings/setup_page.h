#ifndef QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace quoxel::settings {

class SettingsWindow;

// What Quoxel needs from the system: the runner script for script actions (installed through the
// kit, with a folder chooser as its open panel), and per file manager whether it can show
// Quoxel's items and what to do when it cannot.
class SetupPage {
 public:
  explicit SetupPage(SettingsWindow& window);
  GtkWidget* widget() const { return page_; }
  // Checks the system again and shows what it found.
  void show();

 private:
  void showRunner();
  void showFileManagers();
  void installRunner();
  void runQuitCommand(const std::string& name, const std::vector<std::string>& command);

  SettingsWindow& window_;
  GtkWidget* page_;
  GtkWidget* runnerRow_ = nullptr;
  GtkWidget* installButton_ = nullptr;
  GtkWidget* managers_ = nullptr;
  bool installing_ = false;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_
