#ifndef QUOXEL_PLATFORM_LINUX_TRANSLATIONS_H_
#define QUOXEL_PLATFORM_LINUX_TRANSLATIONS_H_

#include <string>

namespace quoxel {

// The gettext text domain of Quoxel's programs; its catalogues are
// <bundle>/Contents/Resources/locale/<language>/LC_MESSAGES/quoxel.mo.
inline constexpr char kTextDomain[] = "quoxel";

// Makes gettext() translate into the user's language from the catalogues of the bundle at
// `bundlePath`: sets the locale from the environment and binds kTextDomain, as UTF-8, as the
// program's default domain. For programs (the command, the settings window), never for a module
// inside another program, whose locale and default domain are not ours. Main thread, at start.
void useBundleTranslations(const std::string& bundlePath);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_TRANSLATIONS_H_
