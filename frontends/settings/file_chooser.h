#ifndef QUOXEL_FRONTENDS_SETTINGS_FILE_CHOOSER_H_
#define QUOXEL_FRONTENDS_SETTINGS_FILE_CHOOSER_H_

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/open_panel.h"

namespace quoxel::settings {

// What to ask the user for.
struct FileChoice {
  std::string title;
  std::string acceptLabel;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  bool multiple = false;
  bool createFolders = false;
  bool imagesOnly = false;
  std::optional<std::string> startFolder;
};

// Shows the desktop's file chooser, modal over `parent`, and calls `done` once on the main
// thread with the local paths chosen (none when cancelled).
void chooseFiles(GtkWindow* parent, const FileChoice& choice,
                 std::function<void(std::vector<std::string> paths)> done);

// The open panel of the kit (the runner script's folder) as a GTK file chooser over the window
// `parent` gives at the time. Its completion runs on the main thread. Must be used there.
class GtkOpenPanel final : public OpenPanel {
 public:
  explicit GtkOpenPanel(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
  void begin(const OpenPanelOptions& options, OpenPanelCompletion completion) override;

 private:
  std::function<GtkWindow*()> parent_;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_FILE_CHOOSER_H_
