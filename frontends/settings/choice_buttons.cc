/*
 * Keeps a group of toggle buttons and reports the index of the one the user turns on. A button's
 * index is its place in buttons_, and selecting_ tells changes made by select() from the user's
 * own.
 */
#include "frontends/settings/choice_buttons.h"

#include <utility>

#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {

ChoiceButtons::ChoiceButtons(GtkWidget* container, const std::vector<std::string>& labels,
                             std::function<void(int)> picked)
    : picked_(std::move(picked)) {
  for (const std::string& text : labels) {
    GtkWidget* button = gtk_toggle_button_new();
    gtk_button_set_child(GTK_BUTTON(button), gtk_label_new(text.c_str()));
    setAccessibleLabel(button, text);  // GTK 4.8 names a toggle button after its type
    if (!buttons_.empty()) {
      // Grouped with the first button, so GTK turns the others off when one goes on.
      gtk_toggle_button_set_group(GTK_TOGGLE_BUTTON(button), GTK_TOGGLE_BUTTON(buttons_.front()));
    }
    const int index = static_cast<int>(buttons_.size());
    connectSignal(button, "toggled", [this, button, index] {
      // "toggled" also comes from the button being turned off; only the one turned on is reported,
      // so a switch from 0 to 2 calls `picked_` once, with 2.
      if (!selecting_ && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) picked_(index);
    });
    if (GTK_IS_FLOW_BOX(container)) {
      gtk_flow_box_append(GTK_FLOW_BOX(container), button);
    } else {
      gtk_box_append(GTK_BOX(container), button);
    }
    buttons_.push_back(button);
  }
}

void ChoiceButtons::select(int index) {
  selecting_ = true;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // With -1 no index matches, so each button is turned off.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(buttons_[i]), static_cast<int>(i) == index);
  }
  selecting_ = false;
}

int ChoiceButtons::selected() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons_[i]))) return static_cast<int>(i);
  }
  return -1;
}

GtkWidget* linkedBox() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(box, "linked");
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  return box;
}

}  // namespace quoxel::settings
