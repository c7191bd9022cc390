/*
 * Runs stored shortcuts on what a Caja window last had selected or showed. Each call to
 * bindCajaShortcuts updates the state attached to the window and, if the stored list has changed,
 * rebuilds the accel group's connections; a key press later arrives in onKey, which reads that
 * same state. The state is created on first use and freed by GLib with the window's data.
 */
#include "frontends/caja/caja_shortcuts.h"

#include <string>
#include <vector>

#include "frontends/common/gtk3/gtk3_accel_map.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/shortcut_activation.h"

namespace quoxel {
namespace {

constexpr char kStateKey[] = "quoxel-shortcuts";

// What a window's shortcuts act on, kept on the window.
struct WindowShortcuts {
  // The struct's own reference, dropped in the destructor; the window takes another when the group
  // is added to it.
  GtkAccelGroup* group = gtk_accel_group_new();
  std::vector<std::string> bound;  // in gtkAcceleratorText's spelling
  std::optional<MenuContext> lastItems;
  std::optional<MenuContext> lastBackground;

  ~WindowShortcuts() { g_object_unref(group); }
};

void deleteState(gpointer state) { delete static_cast<WindowShortcuts*>(state); }

struct Binding {
  // Not owned: the state belongs to the window.
  WindowShortcuts* window;
  KeyboardShortcut shortcut;
};

// Called by GLib when the closure is finalized, which is how disconnecting a shortcut frees its
// Binding.
void deleteBinding(gpointer binding, GClosure*) { delete static_cast<Binding*>(binding); }

gboolean onKey(GtkAccelGroup*, GObject*, guint key, GdkModifierType modifiers, gpointer data) {
  auto* binding = static_cast<Binding*>(data);
  QuoxelCore* core = providerCore();
  WindowShortcuts& window = *binding->window;
  if (core == nullptr) return FALSE;
  // Asked at the press: Caja adds its views' keys when it makes the views. Passed on, the key
  // reaches Caja's own accel group.
  if (std::string own = accelMapOwner(key, modifiers, nullptr); !own.empty()) {
    g_warning("quoxel: the shortcut %s is Caja's own (%s): it stays Caja's",
              gtkAcceleratorText(binding->shortcut).c_str(), own.c_str());
    return FALSE;
  }
  // A selection takes precedence: if the action does not run on it, the key is not tried on the
  // folder.
  if (window.lastItems) {
    return runShortcut(*core, MenuKind::kContextualMenuForItems, *window.lastItems,
                       binding->shortcut);
  }
  return window.lastBackground && runShortcut(*core, MenuKind::kContextualMenuForContainer,
                                              *window.lastBackground, binding->shortcut);
}

WindowShortcuts& stateOf(GtkWidget* window) {
  auto* state = static_cast<WindowShortcuts*>(g_object_get_data(G_OBJECT(window), kStateKey));
  if (state == nullptr) {
    state = new WindowShortcuts;
    gtk_window_add_accel_group(GTK_WINDOW(window), state->group);
    g_object_set_data_full(G_OBJECT(window), kStateKey, state, deleteState);
  }
  return *state;
}

}  // namespace

void bindCajaShortcuts(GtkWidget* window, MenuPlace place,
                       const std::optional<MenuContext>& context) {
  QuoxelCore* core = providerCore();
  // The type check also fails for a null window, which the tests' Caja host passes, and then
  // nothing is stored or bound.
  if (core == nullptr || !GTK_IS_WINDOW(window)) return;
  WindowShortcuts& state = stateOf(window);
  (place == MenuPlace::kFile ? state.lastItems : state.lastBackground) = context;
  std::vector<std::string> wanted = storedShortcuts(*core);
  // The context is already updated here; with an unchanged list the existing connections serve,
  // since onKey reads the context from the state at the press.
  if (wanted == state.bound) return;
  // A null closure disconnects everything in the group.
  gtk_accel_group_disconnect(state.group, nullptr);
  for (const std::string& accelerator : wanted) {
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
    // GTK reports an accelerator it cannot parse as key 0.
    if (key == 0) continue;
    auto* binding = new Binding{&state, parseKeyboardShortcut(accelerator).value()};
    gtk_accel_group_connect(state.group, key, modifiers, GtkAccelFlags(0),
                            g_cclosure_new(G_CALLBACK(onKey), binding, deleteBinding));
  }
  state.bound = std::move(wanted);
}

}  // namespace quoxel
