/*
 * Shows in a dialog which menu a file manager would give for some items, and which enabled actions
 * their conditions leave out. The caller passes in the menu and the left-out actions already
 * worked out; the code here turns them into rows and texts. A nested menu becomes one flat list,
 * with submenus indented below their parent, and a null menu becomes an explanation instead. The
 * group of left-out actions follows when there are any, and the finished page is shown last.
 */
#include "frontends/settings/menu_preview_dialog.h"

#include <adwaita.h>

#include <string>

#include "frontends/settings/dialog_window.h"
#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a command is added. An item with no command is taken to open a submenu.
std::string whatItDoes(MenuCommand command) {
  switch (command) {
    case MenuCommand::kOpenApplication:
      return _("opens the selection with an application");
    case MenuCommand::kOpenScript:
      return _("runs a script on the selection");
    case MenuCommand::kPresentConfig:
      return _("opens these settings");
    case MenuCommand::kAddFolder:
      return _("adds the folder to the watched folders");
    case MenuCommand::kNone:
      break;
  }
  return _("opens a submenu");
}

// Walks the menu depth first: an item's row is followed by the rows of its submenu, then by its
// next sibling. `depth` is 0 at the top and sets the indent, so a row two levels down starts 48
// pixels in.
void addItems(GtkWidget* list, const Menu& menu, int depth) {
  for (const MenuItem& item : menu.items()) {
    if (item.isSeparatorItem) {
      // A separator is no list box row; the list wraps it in one by itself.
      gtk_list_box_append(GTK_LIST_BOX(list), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
      continue;
    }
    GtkWidget* row = adw_action_row_new();
    // Turned off before the texts are set: a title such as "Cut & Paste" would otherwise be parsed
    // as markup and fail on the "&".
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), item.title.c_str());
    std::string subtitle = whatItDoes(item.command);
    if (!item.keyEquivalent.empty()) {
      // The key goes in front: "e" on a script item gives "Key e · runs a script on the
      // selection".
      subtitle = format(_("Key %s"), item.keyEquivalent) + " · " + subtitle;
    }
    adw_action_row_set_subtitle(ADW_ACTION_ROW(row), subtitle.c_str());
    gtk_widget_set_margin_start(row, 24 * depth);
    if (item.image) adw_action_row_add_prefix(ADW_ACTION_ROW(row), imageWidget(*item.image, 16));
    gtk_list_box_append(GTK_LIST_BOX(list), row);
    if (item.submenu) addItems(list, *item.submenu, depth + 1);
  }
}

// Why the conditions of an action leave it out, for people: "not for text/plain".
std::string whyLeftOut(const LeftOutAction& action) {
  // A count of "1" has its own text because the general one is in the plural; "3" gives "not for 3
  // items". A type leaves the switch for the general text at the end.
  switch (action.reason) {
    case LeftOutReason::itemCount:
      return action.detail == "1" ? _("not for a single item")
                                  : format(_("not for %s items"), action.detail);
    case LeftOutReason::program:
      return format(_("needs the program %s, which cannot be found"), action.detail);
    case LeftOutReason::name:
      return format(_("not for the name “%s”"), action.detail);
    case LeftOutReason::type:
      break;
  }
  return format(_("not for %s"), action.detail);
}

GtkWidget* leftOutGroup(const std::vector<LeftOutAction>& leftOut) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Left Out"));
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(group), _("Enabled actions whose “Show for” conditions do not hold."));
  GtkWidget* list = gtk_list_box_new();
  gtk_widget_add_css_class(list, "boxed-list");
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
  setAccessibleLabel(list, _("Actions left out"));
  for (const LeftOutAction& action : leftOut) {
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    // Name and reason share the title, as in "Resize: not for text/plain".
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row),
                                  (action.name + ": " + whyLeftOut(action)).c_str());
    gtk_list_box_append(GTK_LIST_BOX(list), row);
  }
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), list);
  return group;
}

}  // namespace

// `items` must not be empty, since the first one is read at once. `menu` may be null, which stands
// for items outside the watched folders. It is read during this call and not kept.
void showMenuPreview(GtkWindow* parent, const std::vector<PreviewItem>& items, const Menu* menu,
                     const std::vector<LeftOutAction>& leftOut) {
  const DialogWindow dialog = makeDialog(parent, _("Menu Preview"), 520, 480, /*withCancel=*/false);
  GtkWidget* page = adw_preferences_page_new();
  GtkWidget* group = adw_preferences_group_new();
  // A newly allocated string, used by the title and by the explanation below, so it is freed after
  // both branches.
  gchar* name = g_path_get_basename(items.front().path.c_str());
  adw_preferences_group_set_title(
      ADW_PREFERENCES_GROUP(group),
      (items.size() == 1 ? format(_("The menu of “%s”"), name)
                         : format(_("The menu of %s items"), std::to_string(items.size())))
          .c_str());
  if (menu == nullptr) {
    const std::string why =
        items.size() == 1
            ? format(_("“%s” is not inside a watched folder, so file managers show no Quoxel "
                       "items for it. Add its folder on the Folders page to give it the actions."),
                     name)
            : std::string(_("None of these items is inside a watched folder, so file managers "
                            "show no Quoxel items for them. Add their folder on the Folders page "
                            "to give them the actions."));
    // A plain label takes the place of the list, wrapped because the text is longer than the
    // dialog is wide.
    GtkWidget* label = gtk_label_new(why.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), label);
  } else {
    adw_preferences_group_set_description(
        ADW_PREFERENCES_GROUP(group),
        _("What a file manager shows when this item is right-clicked, with the settings as they "
          "are now."));
    GtkWidget* list = gtk_list_box_new();
    gtk_widget_add_css_class(list, "boxed-list");
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
    setAccessibleLabel(list, _("Menu items"));
    addItems(list, *menu, 0);
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), list);
  }
  g_free(name);
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(page), ADW_PREFERENCES_GROUP(group));
  // Depends on the left-out actions alone, not on whether there is a menu; without any, no empty
  // group appears.
  if (!leftOut.empty()) {
    adw_preferences_page_add(ADW_PREFERENCES_PAGE(page),
                             ADW_PREFERENCES_GROUP(leftOutGroup(leftOut)));
  }

  showDialog(dialog, {page});
}

}  // namespace quoxel::settings
