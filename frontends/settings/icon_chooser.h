#ifndef QUOXEL_FRONTENDS_SETTINGS_ICON_CHOOSER_H_
#define QUOXEL_FRONTENDS_SETTINGS_ICON_CHOOSER_H_

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace quoxel::settings {

// A dialog over `parent` showing the icons of the current icon theme, narrowed by a search on
// their names; `chosen` gets the name of the icon chosen, nothing happens on cancel.
void chooseThemeIcon(GtkWindow* parent, std::function<void(const std::string&)> chosen);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_ICON_CHOOSER_H_
