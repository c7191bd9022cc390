#ifndef QUOXEL_FRONTENDS_SETTINGS_DIALOG_WINDOW_H_
#define QUOXEL_FRONTENDS_SETTINGS_DIALOG_WINDOW_H_

#include <gtk/gtk.h>

#include <initializer_list>
#include <vector>

namespace quoxel::settings {

// A modal window over a parent, closed by Escape, with a header bar: Cancel at its start when
// made with one (the header's close button otherwise).
struct DialogWindow {
  GtkWidget* window;
  GtkWidget* header;
};

DialogWindow makeDialog(GtkWindow* parent, const char* title, int width, int height,
                        bool withCancel);

// Puts `parts` below the header, the last one taking the height left, and shows the dialog.
void showDialog(const DialogWindow& dialog, std::initializer_list<GtkWidget*> parts);

// Puts `parts` in a column, the last one taking the height left.
GtkWidget* column(const std::vector<GtkWidget*>& parts);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_DIALOG_WINDOW_H_
