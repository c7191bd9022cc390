#include "frontends/nautilus/gtk4_alert_dialog.h"

// GtkMessageDialog is the dialog GTK 4.8 offers; it is deprecated only from 4.10 on.
#include <gtk/gtk.h>

#include "frontends/common/menu_tree.h"

namespace quoxel {
namespace {

GtkMessageType messageType(AlertStyle style) {
  switch (style) {
    case AlertStyle::kWarning:
      return GTK_MESSAGE_WARNING;
    case AlertStyle::kInformational:
      return GTK_MESSAGE_INFO;
    case AlertStyle::kCritical:
      return GTK_MESSAGE_ERROR;
  }
  return GTK_MESSAGE_WARNING;
}

void onResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* dismissed = static_cast<AlertDismissed*>(data);
  // Closing the window (a negative response) counts as the first button.
  (*dismissed)(response >= 0 ? response : 0);
  gtk_window_destroy(GTK_WINDOW(dialog));
}

void deleteDismissed(gpointer data, GClosure*) { delete static_cast<AlertDismissed*>(data); }

}  // namespace

bool showGtk4AlertDialog(const Alert& alert, AlertDismissed dismissed) {
  if (gdk_display_get_default() == nullptr) return false;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageType(alert.style),
                                             GTK_BUTTONS_NONE, "%s", alert.messageText.c_str());
  if (!alert.informativeText.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             alert.informativeText.c_str());
  }
  if (alert.buttons.empty()) gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", 0);
  for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), escapeMnemonics(alert.buttons[index]).c_str(),
                          static_cast<int>(index));
  }
  g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse),
                        new AlertDismissed(std::move(dismissed)), deleteDismissed,
                        GConnectFlags(0));
  gtk_window_present(GTK_WINDOW(dialog));
  return true;
}

}  // namespace quoxel
