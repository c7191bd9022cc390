/*
 * Shows an action's conditions as text rows and two sets of buttons, and reads them back. The text
 * of the types row is what counts: a preset button only writes into it, and typing there lights
 * the preset that matches. The count buttons and the two bounds rows together give the item
 * bounds. The owner is called back when the count or a bound changes, the changes valid() depends
 * on, and gets the result from conditions().
 */
#include "frontends/settings/conditions_editor.h"

#include <string>
#include <utility>
#include <vector>

#include "frontends/settings/core/action_form.h"
#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {
namespace {

// The presets, in the order of showForChoices() (otherTypes has no button: it is what the
// types typed are when they are none of the presets).
std::vector<std::string> presetLabels() {
  // A label's position is its button's index, which pickPreset() uses in showForChoices(); a
  // preset moved in one list must move in the other.
  return {_("Any Item"), _("Files Only"), _("Folders Only"), _("Images"),
          _("Audio"),    _("Video"),      _("Text"),         _("PDF and Office Documents"),
          _("Archives")};
}

// In the order of the count buttons' labels, so that button i stands for kCounts[i].
constexpr ItemCount kCounts[] = {ItemCount::any, ItemCount::exactlyOne, ItemCount::twoOrMore,
                                 ItemCount::range};

// Gives -1 for otherTypes, which ChoiceButtons::select() takes as all buttons off.
int presetIndex(ShowFor choice) {
  const auto choices = showForChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == choice && choice != ShowFor::otherTypes) return static_cast<int>(i);
  }
  return -1;
}

GtkWidget* entryRow(const char* title, const std::string& text) {
  GtkWidget* row = adw_entry_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  gtk_editable_set_text(GTK_EDITABLE(row), text.c_str());
  return row;
}

// No bound is an empty entry, and a bound of 5 is "5".
std::string boundText(const std::optional<std::int64_t>& bound) {
  return bound ? std::to_string(*bound) : "";
}

std::string textOf(GtkWidget* editable) { return gtk_editable_get_text(GTK_EDITABLE(editable)); }

}  // namespace

ConditionsEditor::ConditionsEditor(const std::optional<ActionConditions>& conditions,
                                   std::function<void()> changed)
    : changed_(std::move(changed)) {
  // An action without conditions is shown like one with default conditions.
  const ActionConditions shown = conditions.value_or(ActionConditions{});
  presets_ = gtk_flow_box_new();
  gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(presets_), GTK_SELECTION_NONE);
  gtk_flow_box_set_column_spacing(GTK_FLOW_BOX(presets_), 6);
  gtk_flow_box_set_row_spacing(GTK_FLOW_BOX(presets_), 6);
  gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(presets_), 5);
  presetButtons_ = std::make_unique<ChoiceButtons>(presets_, presetLabels(),
                                                   [this](int index) { pickPreset(index); });

  types_ = entryRow(_("Types"), joinEntries(shown.mimeTypes));
  patterns_ = entryRow(_("Names"), joinEntries(shown.patterns));
  programs_ = entryRow(_("Required Programs"), joinEntries(shown.requiredPrograms));
  least_ = entryRow(_("At Least"), boundText(shown.minItems));
  most_ = entryRow(_("At Most"), boundText(shown.maxItems));
  // Connected only after the rows have their first texts. Filling them would otherwise run
  // handlers that use the count buttons, which are not made yet.
  connectSignal(types_, "changed", [this] { typesChanged(); });
  connectSignal(least_, "changed", [this] { boundsChanged(); });
  connectSignal(most_, "changed", [this] { boundsChanged(); });

  GtkWidget* count = adw_action_row_new();
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(count), _("Number of Items"));
  GtkWidget* countBox = linkedBox();
  countButtons_ = std::make_unique<ChoiceButtons>(
      countBox,
      std::vector<std::string>{_("Any Number"), _("Exactly One"), _("Two or More"), _("A Range")},
      [this](int index) { pickCount(index); });
  adw_action_row_add_suffix(ADW_ACTION_ROW(count), countBox);

  details_ = adw_preferences_group_new();
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(details_),
      _("Entries are separated by commas; a leading “!” excludes. Types are content types "
        "(image/png, image/*), names are patterns (*.jpg, IMG_*), programs are names found in "
        "PATH or absolute paths."));
  for (GtkWidget* row : {types_, patterns_, count, least_, most_, programs_}) {
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(details_), row);
  }

  // select() does not call pickPreset(), so the stored types stay as written and are not replaced
  // by the preset's own list.
  presetButtons_->select(presetIndex(showForOf(shown.mimeTypes)));
  const ItemCount itemCount = itemCountOf(shown.minItems, shown.maxItems);
  for (int i = 0; i < 4; ++i) {
    if (kCounts[i] == itemCount) countButtons_->select(i);
  }
  // Set here by hand because select() does not call pickCount() either.
  gtk_widget_set_visible(least_, itemCount == ItemCount::range);
  gtk_widget_set_visible(most_, itemCount == ItemCount::range);
}

// To be called once, since a widget can have only one parent. The presets stand in a group of
// their own above the detailed rows.
void ConditionsEditor::addTo(AdwPreferencesPage* page) {
  GtkWidget* group = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), _("Show For"));
  adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(group),
                                        _("The items the action is offered for."));
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), presets_);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(group));
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(details_));
}

void ConditionsEditor::pickPreset(int index) {
  // Setting the text can emit "changed" for the clearing and again for the insertion. With the
  // flag up, typesChanged() ignores both, and the button just picked is not reselected from
  // half-done text.
  filling_ = true;
  gtk_editable_set_text(GTK_EDITABLE(types_),
                        joinEntries(showForTypes(showForChoices()[index])).c_str());
  filling_ = false;
}

void ConditionsEditor::typesChanged() {
  // Text that matches no preset turns all the preset buttons off.
  if (!filling_) presetButtons_->select(presetIndex(showForOf(splitEntries(textOf(types_)))));
}

// Hiding the bounds rows keeps their text, so it is there again when the user returns to the
// range.
void ConditionsEditor::pickCount(int index) {
  const bool range = kCounts[index] == ItemCount::range;
  gtk_widget_set_visible(least_, range);
  gtk_widget_set_visible(most_, range);
  changed_();
}

// Both rows are marked alike, because the bounds are judged as a pair and not entry by entry.
void ConditionsEditor::boundsChanged() {
  for (GtkWidget* row : {least_, most_}) {
    if (valid()) {
      gtk_widget_remove_css_class(row, "error");
    } else {
      gtk_widget_add_css_class(row, "error");
    }
  }
  changed_();
}

std::optional<ItemBounds> ConditionsEditor::bounds() const {
  const int count = countButtons_->selected();
  // With no count button on, selected() is -1 and the first count, any number, is used, so the
  // index stays inside kCounts.
  return itemBoundsFor(kCounts[count < 0 ? 0 : count], textOf(least_), textOf(most_));
}

bool ConditionsEditor::valid() const { return bounds().has_value(); }

// Bounds that do not hold are replaced by default ones here, so the caller should ask valid()
// first to tell the two cases apart.
std::optional<ActionConditions> ConditionsEditor::conditions(
    const std::optional<ActionConditions>& stored) const {
  ConditionsForm form;
  form.mimeTypes = splitEntries(textOf(types_));
  form.patterns = splitEntries(textOf(patterns_));
  form.requiredPrograms = splitEntries(textOf(programs_));
  form.bounds = bounds().value_or(ItemBounds{});
  return conditionsWith(stored, form);
}

}  // namespace quoxel::settings
