#ifndef QUOXEL_FRONTENDS_SETTINGS_CONDITIONS_EDITOR_H_
#define QUOXEL_FRONTENDS_SETTINGS_CONDITIONS_EDITOR_H_

#include <adwaita.h>

#include <functional>
#include <memory>
#include <optional>

#include "frontends/settings/choice_buttons.h"
#include "frontends/settings/core/action_form.h"
#include "model/action_model.h"

namespace quoxel::settings {

// The action editor's "Show for" groups: a preset kind of item, the types and name patterns,
// the number of items and the programs an action needs. Its widgets belong to the page it
// is added to; it must outlive them.
class ConditionsEditor {
 public:
  // `changed` runs whenever what is typed becomes valid or invalid.
  ConditionsEditor(const std::optional<ActionConditions>& conditions,
                   std::function<void()> changed);

  // Adds the groups to `page`.
  void addTo(AdwPreferencesPage* page);
  // Whether what is typed can be stored (the range of items is whole numbers, least first).
  bool valid() const;
  // `stored` with what is typed; members not shown here are kept.
  std::optional<ActionConditions> conditions(const std::optional<ActionConditions>& stored) const;

 private:
  void pickPreset(int index);
  void typesChanged();
  void pickCount(int index);
  void boundsChanged();
  // The bounds typed, nullopt when they are no whole numbers, least first.
  std::optional<ItemBounds> bounds() const;

  std::function<void()> changed_;
  GtkWidget* presets_ = nullptr;
  GtkWidget* details_ = nullptr;
  GtkWidget* types_ = nullptr;
  GtkWidget* patterns_ = nullptr;
  GtkWidget* least_ = nullptr;
  GtkWidget* most_ = nullptr;
  GtkWidget* programs_ = nullptr;
  std::unique_ptr<ChoiceButtons> presetButtons_;
  std::unique_ptr<ChoiceButtons> countButtons_;
  bool filling_ = false;
};

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_CONDITIONS_EDITOR_H_
