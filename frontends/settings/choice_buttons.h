#ifndef QUOXEL_FRONTENDS_SETTINGS_CHOICE_BUTTONS_H_
#define QUOXEL_FRONTENDS_SETTINGS_CHOICE_BUTTONS_H_

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace quoxel::settings {

// Toggle buttons of which at most one is on, one per label, in `container` (a GtkBox or a
// GtkFlowBox). `picked` gets the index of a button the user turns on; select() turns one on
// (or, with -1, all off) without calling it.
class ChoiceButtons {
 public:
  ChoiceButtons(GtkWidget* container, const std::vector<std::string>& labels,
                std::function<void(int)> picked);
  ChoiceButtons(const ChoiceButtons&) = delete;
  ChoiceButtons& operator=(const ChoiceButtons&) = delete;

  void select(int index);
  // The index of the button that is on, -1 for none.
  int selected() const;

 private:
  std::vector<GtkWidget*> buttons_;
  std::function<void(int)> picked_;
  bool selecting_ = false;
};

// A linked row of buttons for an AdwActionRow's suffix.
GtkWidget* linkedBox();

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CHOICE_BUTTONS_H_
