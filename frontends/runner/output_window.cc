/*
 * Shows a script's output in a GTK window and blocks in a main loop of its own until that window
 * is gone. The Close button, the Escape key and the window's own close control all end in the
 * "destroy" signal, which quits the loop. It must run on the thread that runs the default main
 * context, since GTK's events arrive there.
 */
#include "frontends/runner/output_window.h"

#include <gtk/gtk.h>

#include "frontends/runner/runner_display.h"

namespace quoxel {
namespace {

GtkWidget* textLabel(const std::string& text) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  return label;
}

// `data` is the text view's buffer, which lives as long as the window holding both. The text
// returned by the buffer is a copy to free here; the clipboard makes its own.
void copyAll(GtkButton* button, gpointer data) {
  GtkTextBuffer* buffer = GTK_TEXT_BUFFER(data);
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  gdk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(button)), text);
  g_free(text);
}

void closeWindow(GtkButton*, gpointer window) { gtk_window_destroy(GTK_WINDOW(window)); }

void quitLoop(GtkWidget*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

}  // namespace

bool showOutputWindow(const ScriptOutputView& view) {
  // Has to come before any widget is made, as GTK cannot create them without a display. The caller
  // then prints the output instead.
  if (!runnerHasDisplay()) return false;
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), view.windowTitle.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), 720, 480);

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_margin_top(content, 12);
  gtk_widget_set_margin_bottom(content, 12);
  gtk_widget_set_margin_start(content, 12);
  gtk_widget_set_margin_end(content, 12);
  gtk_box_append(GTK_BOX(content), textLabel(view.statusLine));
  if (!view.cutNote.empty()) gtk_box_append(GTK_BOX(content), textLabel(view.cutNote));

  GtkWidget* text = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(text), TRUE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
  gtk_accessible_update_property(GTK_ACCESSIBLE(text), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 view.windowTitle.c_str(), -1);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text));
  // Scripts write bytes; the view shows text, with a replacement for what is not UTF-8.
  gchar* valid = g_utf8_make_valid(view.output.data(), static_cast<gssize>(view.output.size()));
  // -1 means the text is read up to its NUL. That loses nothing: given an explicit length,
  // g_utf8_make_valid also replaces NUL bytes inside the output. The buffer keeps its own copy, so
  // `valid` can be freed at once.
  gtk_text_buffer_set_text(buffer, valid, -1);
  g_free(valid);
  GtkWidget* scrolled = gtk_scrolled_window_new();
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), text);
  gtk_widget_set_vexpand(scrolled, TRUE);
  gtk_box_append(GTK_BOX(content), scrolled);

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_END);
  GtkWidget* copy = gtk_button_new_with_label(view.copyLabel.c_str());
  GtkWidget* close = gtk_button_new_with_label(view.closeLabel.c_str());
  g_signal_connect(copy, "clicked", G_CALLBACK(copyAll), buffer);
  g_signal_connect(close, "clicked", G_CALLBACK(closeWindow), window);
  gtk_box_append(GTK_BOX(buttons), copy);
  gtk_box_append(GTK_BOX(buttons), close);
  gtk_box_append(GTK_BOX(content), buttons);
  gtk_window_set_child(GTK_WINDOW(window), content);
  gtk_window_set_default_widget(GTK_WINDOW(window), close);

  GtkEventController* shortcuts = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(shortcuts),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(window, shortcuts);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Connected before the loop runs; without it nothing would end g_main_loop_run, and the runner
  // would stay alive after its window closed.
  g_signal_connect(window, "destroy", G_CALLBACK(quitLoop), loop);
  gtk_window_present(GTK_WINDOW(window));
  // With the focus on Close, the keyboard alone can dismiss the window.
  gtk_widget_grab_focus(close);
  g_main_loop_run(loop);
  // The window is already destroyed here, so its handler can no longer reach the loop, and
  // `window` must not be used any more.
  g_main_loop_unref(loop);
  return true;
}

}  // namespace quoxel
