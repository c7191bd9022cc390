#ifndef QUOXEL_FRONTENDS_SETTINGS_SETTINGS_APPLICATION_H_
#define QUOXEL_FRONTENDS_SETTINGS_SETTINGS_APPLICATION_H_

namespace quoxel::settings {

// The application id: the D-Bus name the running instance owns on the session bus, the desktop
// entry's and the icon's name. Equals the host bundle's identifier.
inline constexpr char kApplicationId[] = "org.quoxel.Quoxel";

// Runs Quoxel Settings until its window closes. One instance per session: a start while one
// runs raises its window and returns at once (without a session bus every start is on its own).
// Returns the exit status.
int runSettingsApplication(int argc, char** argv);

}  // namespace quoxel::settings

#endif  // QUOXEL_FRONTENDS_SETTINGS_SETTINGS_APPLICATION_H_
