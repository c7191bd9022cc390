#ifndef QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_
#define QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "frontends/settings/page_context.h"

namespace quoxel::settings {

// What Quoxel needs from the system: the runner script for script actions (installed with one
// click into the folder the script task runs it from, or through the kit's folder chooser), and
// per file manager whether it can show Quoxel's items and what to do when it cannot. While
// runner.sh cannot run, the page's tab carries a badge; a change of runner.sh made elsewhere
// (the first script action, the command) shows at once.
class SetupPage {
 public:
  explicit SetupPage(const PageContext& context);
  ~SetupPage();
  SetupPage(const SetupPage&) = delete;
  SetupPage& operator=(const SetupPage&) = delete;
  GtkWidget* widget() const { return page_; }
  // Checks the system again and shows what it found.
  void show();

 private:
  void showRunner();
  void showFileManagers();
  void installInProposedFolder();
  void chooseFolder();
  void watchRunner();
  void runQuitCommand(const std::string& name, const std::vector<std::string>& command);

  const PageContext& context_;
  GtkWidget* page_;
  GtkWidget* runnerRow_ = nullptr;
  GtkWidget* installButton_ = nullptr;
  GtkWidget* chooseButton_ = nullptr;
  GtkWidget* managers_ = nullptr;
  GFileMonitor* runnerMonitor_ = nullptr;
  bool installing_ = false;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_SETUP_PAGE_H_
