#ifndef QUOXEL_FRONTENDS_SETTINGS_APPLICATION_CHOOSER_H_
#define QUOXEL_FRONTENDS_SETTINGS_APPLICATION_CHOOSER_H_

#include <functional>

#include "frontends/settings/page_context.h"
#include "model/action_model.h"

namespace quoxel::settings {

// A dialog over the context's parent listing the installed applications (their .desktop entries,
// with names and icons, searchable) and offering any program through a file chooser. `chosen` gets
// a new application action for the choice: a .desktop entry's action is named after the entry, a
// program's by the record's rule (or after its file when that gives no name). A program that
// cannot be started is refused with the reason. Nothing happens on cancel.
void chooseApplication(const PageContext& context, std::function<void(ActionModel)> chosen);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_APPLICATION_CHOOSER_H_
