#include "frontends/nautilus/nautilus_shortcuts.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "frontends/common/file_selection.h"
#include "frontends/common/menu_provider_type.h"
#include "frontends/common/shortcut_activation.h"
#include "frontends/nautilus/nautilus_extension.h"

namespace quoxel {
namespace {

constexpr char kActionName[] = "quoxel-shortcut";

struct ShortcutState {
  std::vector<std::string> bound;  // accelerators in gtkAcceleratorText's spelling
  std::optional<MenuContext> lastItems;
  std::optional<MenuContext> lastBackground;
};

ShortcutState& state() {
  static auto* shortcuts = new ShortcutState;  // for the life of the process, as the module
  return *shortcuts;
}

std::string detailedAction(const std::string& accelerator) {
  return std::string("app.") + kActionName + "('" + accelerator + "')";
}

// The shown view of `widget`'s tree: Nautilus' list (a GtkColumnView) or grid (a GtkGridView),
// the one mapped among the window's tabs. Null when there is none.
GtkSelectionModel* shownViewModel(GtkWidget* widget) {
  if (!gtk_widget_get_mapped(widget)) return nullptr;
  if (GTK_IS_COLUMN_VIEW(widget)) return gtk_column_view_get_model(GTK_COLUMN_VIEW(widget));
  if (GTK_IS_GRID_VIEW(widget)) return gtk_grid_view_get_model(GTK_GRID_VIEW(widget));
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkSelectionModel* model = shownViewModel(child)) return model;
  }
  return nullptr;
}

// The file info a row of Nautilus' view model stands for (its items have a "file" property; the
// list view's expandable folders wrap them in tree rows), as a new reference; null for another.
NautilusFileInfo* rowFile(GObject* row) {
  GObject* item = GTK_IS_TREE_LIST_ROW(row)
                      ? G_OBJECT(gtk_tree_list_row_get_item(GTK_TREE_LIST_ROW(row)))
                      : G_OBJECT(g_object_ref(row));
  if (item == nullptr) return nullptr;
  GObject* file = nullptr;
  GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(item), "file");
  if (property != nullptr && g_type_is_a(property->value_type, G_TYPE_OBJECT)) {
    g_object_get(item, "file", &file, nullptr);
  }
  g_object_unref(item);
  if (file != nullptr && !NAUTILUS_IS_FILE_INFO(file)) g_clear_object(&file);
  return file != nullptr ? NAUTILUS_FILE_INFO(file) : nullptr;
}

// Whether the active window shows a view; if so, `files` gets its selected files (a new list of
// new references, empty for none).
bool shownSelection(GtkApplication* application, GList** files) {
  GtkWindow* window = gtk_application_get_active_window(application);
  GtkSelectionModel* model = window ? shownViewModel(GTK_WIDGET(window)) : nullptr;
  if (model == nullptr) return false;
  GtkBitset* selected = gtk_selection_model_get_selection(model);
  GtkBitsetIter iter;
  guint position = 0;
  for (bool more = gtk_bitset_iter_init_first(&iter, selected, &position); more;
       more = gtk_bitset_iter_next(&iter, &position)) {
    auto* row = static_cast<GObject*>(g_list_model_get_item(G_LIST_MODEL(model), position));
    if (row == nullptr) continue;
    if (NautilusFileInfo* file = rowFile(row)) *files = g_list_prepend(*files, file);
    g_object_unref(row);
  }
  gtk_bitset_unref(selected);
  *files = g_list_reverse(*files);
  return true;
}

void onShortcut(GSimpleAction*, GVariant* parameter, gpointer) {
  Result<KeyboardShortcut> shortcut =
      parseKeyboardShortcut(g_variant_get_string(parameter, nullptr));
  QuoxelCore* core = providerCore();
  auto* application = GTK_APPLICATION(g_application_get_default());
  if (!shortcut.ok() || core == nullptr || application == nullptr) return;
  GList* files = nullptr;
  std::optional<MenuContext> context =
      shownSelection(application, &files)
          ? (files ? contextForFileInfos(files, nautilusFileLocation, nautilusFileContentType)
                   : std::nullopt)
          : state().lastItems;
  const bool selected = files != nullptr || (context && context->selectedItemURLs);
  g_list_free_full(files, g_object_unref);
  if (!selected) context = state().lastBackground;
  if (!context) return;
  const MenuKind kind =
      selected ? MenuKind::kContextualMenuForItems : MenuKind::kContextualMenuForContainer;
  runShortcut(*core, kind, *context, shortcut.value());
}

// The action every shortcut activates, with the accelerator as its parameter.
void addShortcutAction(GtkApplication* application) {
  if (g_action_map_lookup_action(G_ACTION_MAP(application), kActionName) != nullptr) return;
  GSimpleAction* action = g_simple_action_new(kActionName, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(onShortcut), nullptr);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
  g_object_unref(action);
}

// A key of Nautilus' own and the command it runs ("<Control>a", "view.select-all").
struct OwnKey {
  std::string accelerator;  // in gtkAcceleratorText's spelling
  std::string command;
};

void addOwnKey(std::vector<OwnKey>& keys, const char* accelerator, std::string command) {
  Result<KeyboardShortcut> shortcut = parseKeyboardShortcut(accelerator);
  if (shortcut.ok()) keys.push_back({gtkAcceleratorText(shortcut.value()), std::move(command)});
}

// The keys `trigger` stands for: one, or each of an alternative's.
void addTriggerKeys(std::vector<OwnKey>& keys, GtkShortcutTrigger* trigger,
                    const std::string& command) {
  if (GTK_IS_ALTERNATIVE_TRIGGER(trigger)) {
    auto* alternative = GTK_ALTERNATIVE_TRIGGER(trigger);
    addTriggerKeys(keys, gtk_alternative_trigger_get_first(alternative), command);
    addTriggerKeys(keys, gtk_alternative_trigger_get_second(alternative), command);
  } else if (GTK_IS_KEYVAL_TRIGGER(trigger)) {
    auto* keyval = GTK_KEYVAL_TRIGGER(trigger);
    char* accelerator = gtk_accelerator_name(gtk_keyval_trigger_get_keyval(keyval),
                                             gtk_keyval_trigger_get_modifiers(keyval));
    addOwnKey(keys, accelerator, command);
    g_free(accelerator);
  }
}

// The keys the widgets of `widget`'s tree bind themselves (Nautilus' views bind some of their
// commands so, "<Control>a" among them, out of the application's sight).
void addWidgetKeys(std::vector<OwnKey>& keys, GtkWidget* widget) {
  GListModel* controllers = gtk_widget_observe_controllers(widget);
  for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
    auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, index));
    if (GTK_IS_SHORTCUT_CONTROLLER(controller)) {
      auto* shortcuts = G_LIST_MODEL(controller);
      for (guint at = 0; at < g_list_model_get_n_items(shortcuts); ++at) {
        auto* shortcut = static_cast<GtkShortcut*>(g_list_model_get_item(shortcuts, at));
        GtkShortcutAction* action = gtk_shortcut_get_action(shortcut);
        char* command = GTK_IS_NAMED_ACTION(action)
                            ? g_strdup(gtk_named_action_get_action_name(GTK_NAMED_ACTION(action)))
                            : gtk_shortcut_action_to_string(action);
        addTriggerKeys(keys, gtk_shortcut_get_trigger(shortcut), command);
        g_free(command);
        g_object_unref(shortcut);
      }
    }
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    addWidgetKeys(keys, child);
  }
}

// The keys Nautilus binds itself: its application's accelerators and its windows' widgets' own.
std::vector<OwnKey> ownKeys(GtkApplication* application) {
  std::vector<OwnKey> keys;
  char** actions = gtk_application_list_action_descriptions(application);
  for (char** action = actions; *action != nullptr; ++action) {
    if (g_str_has_prefix(*action, "app.quoxel-shortcut")) continue;
    char** accelerators = gtk_application_get_accels_for_action(application, *action);
    for (char** accelerator = accelerators; *accelerator != nullptr; ++accelerator) {
      addOwnKey(keys, *accelerator, *action);
    }
    g_strfreev(accelerators);
  }
  g_strfreev(actions);
  for (GList* window = gtk_application_get_windows(application); window != nullptr;
       window = window->next) {
    addWidgetKeys(keys, GTK_WIDGET(window->data));
  }
  return keys;
}

// The commands of `keys` on `accelerator`, in a list for people ("view.select-all"); "" for none.
std::string ownCommandsOn(const std::vector<OwnKey>& keys, const std::string& accelerator) {
  std::string commands;
  for (const OwnKey& key : keys) {
    if (key.accelerator != accelerator || commands.find(key.command) != std::string::npos) {
      continue;
    }
    commands += (commands.empty() ? "" : ", ") + key.command;
  }
  return commands;
}

}  // namespace

void bindNautilusShortcuts(MenuPlace place, const std::optional<MenuContext>& context) {
  (place == MenuPlace::kFile ? state().lastItems : state().lastBackground) = context;
  QuoxelCore* core = providerCore();
  GApplication* application = g_application_get_default();
  if (core == nullptr || !GTK_IS_APPLICATION(application)) return;
  auto* gtkApplication = GTK_APPLICATION(application);
  std::vector<std::string> wanted = storedShortcuts(*core);
  if (wanted == state().bound) return;
  addShortcutAction(gtkApplication);
  const char* none[] = {nullptr};
  for (const std::string& accelerator : state().bound) {
    gtk_application_set_accels_for_action(gtkApplication, detailedAction(accelerator).c_str(),
                                          none);
  }
  state().bound.clear();
  const std::vector<OwnKey> own = ownKeys(gtkApplication);
  for (const std::string& accelerator : wanted) {
    if (std::string commands = ownCommandsOn(own, accelerator); !commands.empty()) {
      core->platform().log.log(LogLevel::kError, "the shortcut " + accelerator +
                                                     " is Nautilus' own (" + commands +
                                                     "): it stays Nautilus'");
      continue;
    }
    const char* accels[] = {accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(gtkApplication, detailedAction(accelerator).c_str(),
                                          accels);
  }
  state().bound = std::move(wanted);
}

}  // namespace quoxel
