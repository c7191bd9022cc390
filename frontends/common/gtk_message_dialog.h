#ifndef QUOXEL_FRONTENDS_COMMON_GTK_MESSAGE_DIALOG_H_
#define QUOXEL_FRONTENDS_COMMON_GTK_MESSAGE_DIALOG_H_

// The alert dialog GTK 3 and GTK 4.8 share (GtkMessageDialog; deprecated only from GTK 4.10).
// Include the toolkit's <gtk/gtk.h> before this header: each module builds it against its own
// GTK.

#include <cstddef>
#include <string>

#include "frontends/common/main_thread_alert_presenter.h"
#include "frontends/common/menu_tree.h"

namespace quoxel::gtk_dialog {

inline GtkMessageType messageType(AlertStyle style) {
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

inline void deleteDismissed(gpointer data, GClosure*) { delete static_cast<AlertDismissed*>(data); }

// The headline as a sentence: messages are often written in lower case for logs.
inline std::string headline(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// A ShowAlertDialog: a modal message dialog titled "Quoxel" with the alert's headline, text and
// buttons, transient for `parentWindow()` (borrowed; null for none), shown with `present` and
// closed with `destroy` (the calls differ between GTK 3 and 4). False when GTK has no display.
template <GtkWindow* (*parentWindow)(), void (*present)(GtkWidget*), void (*destroy)(GtkWidget*)>
bool show(const Alert& alert, AlertDismissed dismissed) {
  if (gdk_display_get_default() == nullptr) return false;
  GtkWindow* parent = parentWindow();
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      messageType(alert.style), GTK_BUTTONS_NONE, "%s", headline(alert.messageText).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Quoxel");
  if (!alert.informativeText.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             alert.informativeText.c_str());
  }
  if (alert.buttons.empty()) gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", 0);
  for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), escapeMnemonics(alert.buttons[index]).c_str(),
                          static_cast<int>(index));
  }
  // The first button answers Return, as closing the window does.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  auto onResponse = +[](GtkDialog* shown, int response, gpointer data) {
    // Closing the window (a negative response) counts as the first button.
    (*static_cast<AlertDismissed*>(data))(response >= 0 ? response : 0);
    destroy(GTK_WIDGET(shown));
  };
  g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse),
                        new AlertDismissed(std::move(dismissed)), deleteDismissed,
                        GConnectFlags(0));
  present(dialog);
  return true;
}

}  // namespace quoxel::gtk_dialog

#endif  // QUOXEL_FRONTENDS_COMMON_GTK_MESSAGE_DIALOG_H_
