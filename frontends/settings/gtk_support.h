#ifndef QUOXEL_FRONTENDS_SETTINGS_GTK_SUPPORT_H_
#define QUOXEL_FRONTENDS_SETTINGS_GTK_SUPPORT_H_

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "base/image.h"

namespace quoxel::settings {

// A C++ callable behind a GObject signal: it lives as long as the connection. Its arguments are
// the signal's after the instance; `Return` is the signal's return type.
template <typename Return, typename... Args>
struct SignalSlot {
  std::function<Return(Args...)> function;

  static Return call(gpointer, Args... args, gpointer data) {
    return static_cast<SignalSlot*>(data)->function(args...);
  }
  static void destroy(gpointer data, GClosure*) { delete static_cast<SignalSlot*>(data); }
};

template <typename Return = void, typename... Args, typename Function>
gulong connectSignal(gpointer instance, const char* signal, Function&& function) {
  using Slot = SignalSlot<Return, Args...>;
  auto* slot = new Slot{std::forward<Function>(function)};
  return g_signal_connect_data(instance, signal, G_CALLBACK(&Slot::call), slot, &Slot::destroy,
                               GConnectFlags(0));
}

// Runs `function` once on the main loop, soon.
void runSoon(std::function<void()> function);

// The name assistive technologies read for `widget`.
void setAccessibleLabel(GtkWidget* widget, const std::string& label);

// Runs `function` when `shortcut` ("<Alt>Up", "Delete") is pressed while focus is in `widget`.
void addShortcut(GtkWidget* widget, const char* shortcut, std::function<void()> function);

// A button showing `mnemonicLabel` ("_Add Folders…"), named for assistive technologies by the
// label's text alone; setTextButtonLabel changes it.
GtkWidget* textButton(const char* mnemonicLabel);
void setTextButtonLabel(GtkWidget* button, const char* mnemonicLabel);

// A flat icon button with a tooltip and an accessible name.
GtkWidget* iconButton(const char* iconName, const std::string& label);

// A picture of `image` for GTK (its pixels), shown at `size` pixels.
GtkWidget* imageWidget(const Image& image, int size);

// `path` as the desktop shows it: "~/Work" for a path inside the home folder.
std::string displayPath(const std::string& path);

// `text` cut to at most `characters` characters, with "…" where it was cut.
std::string boundedText(const std::string& text, std::size_t characters);

// printf-style formatting of a translated text: format("“%s” removed", name). An object, not a
// function, so that a call with a std::string never finds std::format by argument lookup too.
struct Format {
  std::string operator()(const char* format, const std::string& argument) const;
};
inline constexpr Format format;

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_GTK_SUPPORT_H_
