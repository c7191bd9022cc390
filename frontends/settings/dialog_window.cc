/*
 * Builds modal dialogs in two stages. makeDialog creates the window and its header without showing
 * them, so that the caller can still add to the header and connect handlers; showDialog then
 * stacks the header over the content and presents the window. The header has no parent until
 * showDialog places it.
 */
#include "frontends/settings/dialog_window.h"

#include <adwaita.h>

#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {

DialogWindow makeDialog(GtkWindow* parent, const char* title, int width, int height,
                        bool withCancel) {
  GtkWidget* window = adw_window_new();
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_transient_for(GTK_WINDOW(window), parent);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_title(GTK_WINDOW(window), title);
  // Destroying the window directly skips its close-request signal, so cleanup belongs in a destroy
  // handler.
  addShortcut(window, "Escape", [window] { gtk_window_destroy(GTK_WINDOW(window)); });
  GtkWidget* header = adw_header_bar_new();
  if (withCancel) {
    adw_header_bar_set_show_end_title_buttons(ADW_HEADER_BAR(header), FALSE);
    GtkWidget* cancel = textButton(_("_Cancel"));
    connectSignal(cancel, "clicked", [window] { gtk_window_destroy(GTK_WINDOW(window)); });
    adw_header_bar_pack_start(ADW_HEADER_BAR(header), cancel);
  }
  return {window, header};
}

GtkWidget* column(const std::vector<GtkWidget*>& parts) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* last = nullptr;
  for (GtkWidget* part : parts) {
    gtk_box_append(GTK_BOX(box), part);
    last = part;
  }
  // Without parts there is nothing to stretch, and the box stays empty.
  if (last != nullptr) gtk_widget_set_vexpand(last, TRUE);
  return box;
}

void showDialog(const DialogWindow& dialog, std::initializer_list<GtkWidget*> parts) {
  std::vector<GtkWidget*> all{dialog.header};
  all.insert(all.end(), parts.begin(), parts.end());
  adw_window_set_content(ADW_WINDOW(dialog.window), column(all));
  gtk_window_present(GTK_WINDOW(dialog.window));
}

}  // namespace quoxel::settings
