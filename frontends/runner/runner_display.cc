/*
 * Answers once per process whether GTK can start, caching the result in a static local, so later
 * changes to the environment count for nothing.
 */
#include "frontends/runner/runner_display.h"

#include <gtk/gtk.h>

namespace quoxel {

bool runnerHasDisplay() {
  static const bool hasDisplay = [] {
    const bool named = g_getenv("DISPLAY") != nullptr || g_getenv("WAYLAND_DISPLAY") != nullptr ||
                       g_getenv("WAYLAND_SOCKET") != nullptr || g_getenv("GDK_BACKEND") != nullptr;
    return named && gtk_init_check();
  }();
  return hasDisplay;
}

}  // namespace quoxel
