// The window's texts come from the host bundle's catalogues, in the user's language.
#include "platform/linux/translations.h"

#include <gtest/gtest.h>
#include <libintl.h>
#include <stdlib.h>

#include <clocale>
#include <string>

namespace quoxel {
namespace {

TEST(TranslationsTest, TheBundlesCataloguesTranslateIntoTheUsersLanguage) {
  struct Case {
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"de", "Beobachtete Ordner"}, {"fr", "Dossiers surveillés"}, {"es", "Carpetas vigiladas"},
      {"en", "Watched Folders"},    {"pt", "Watched Folders"},  // no catalogue: the text as written
  };
  // The C locale (C.UTF-8 too, from glibc 2.41) makes gettext ignore LANGUAGE: a real locale.
  ::setenv("LANG", "en_US.UTF-8", 1);
  ASSERT_NE(std::setlocale(LC_ALL, "en_US.UTF-8"), nullptr)
      << "no en_US.UTF-8: install locales-all";
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ::setenv("LANGUAGE", c.language, 1);
    useBundleTranslations(QUOXEL_BINARY_DIR "/Quoxel.app");
    EXPECT_EQ(std::string(gettext("Watched Folders")), c.expected);
  }
  ::unsetenv("LANGUAGE");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace quoxel
