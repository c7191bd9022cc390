#ifndef QUOXEL_FRONTENDS_SETTINGS_ACTION_EDITOR_H_
#define QUOXEL_FRONTENDS_SETTINGS_ACTION_EDITOR_H_

#include <functional>

#include "frontends/settings/page_context.h"
#include "model/action_model.h"

namespace quoxel::settings {

// A dialog over the context's parent that edits `action`: its name, icon and theme icon name, a
// script's shell and text (in a shell-highlighting editor) with how it gets the selection and where
// it runs, or an application's path; the items it shows for (ConditionsEditor), its submenu,
// separator, description and shortcut, and its translated names. Members it does not show are
// kept. `save` gets the changed record when the user saves; nothing happens
// on cancel. `isNew` titles the dialog for a new action.
void editAction(const PageContext& context, const ActionModel& action, bool isNew,
                std::function<void(ActionModel)> save);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ACTION_EDITOR_H_
