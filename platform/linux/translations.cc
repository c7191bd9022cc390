/*
 * Sets the process's locale, then points gettext's default domain at the bundle's catalogues, so
 * later lookups need no domain argument.
 */
#include "platform/linux/translations.h"

#include <libintl.h>

#include <clocale>

namespace quoxel {

void useBundleTranslations(const std::string& bundlePath) {
  std::setlocale(LC_ALL, "");
  const std::string folder = bundlePath + "/Contents/Resources/locale";
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

}  // namespace quoxel
