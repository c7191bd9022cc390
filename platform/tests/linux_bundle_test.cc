/*
 * Builds throwaway bundle trees in a temporary folder, points makeLinuxBundle at them and compares
 * its answers with what was written. LinuxBundleTest holds the folder, the bundle path and the
 * image service. LocalizedStringTest adds compiled gettext catalogues to the same tree before its
 * tests run. The language tests set the environment first, then make a new bundle for each row of
 * their table. The last two tests need no fixture: one feeds raw bytes to the catalogue parser,
 * the other looks for the bundle around a path.
 */
#include "platform/linux/linux_bundle.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <filesystem>
#include <string>

#include "platform/linux/gettext_catalog.h"
#include "platform/linux/linux_image_service.h"
#include "platform/linux/plist_compat.h"
#include "platform/memory/memory_image_service.h"  // solidImage
#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// The identifier goes in without XML escaping, so it must hold no '<' or '&'.
std::string infoPlistXml(const std::string& identifier) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>CFBundleIdentifier</key><string>" +
         identifier + "</string></dict></plist>\n";
}

// The same one-key dictionary as infoPlistXml, in the binary form that libplist writes.
Bytes infoPlistBinary(const std::string& identifier) {
  plist_t root = plist_new_dict();
  // The dictionary takes ownership of the new string node, so plist_free(root) below releases
  // both.
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(identifier.c_str()));
  char* data = nullptr;
  uint32_t length = 0;
  // libplist allocates the buffer. Its contents are copied into `bytes` before it is released, and
  // `length` is needed because binary data may hold zero bytes.
  plist_to_bin(root, &data, &length);
  Bytes bytes(data, data + length);
  plistMemFree(data);
  plist_free(root);
  return bytes;
}

// Members are initialised in the order they are declared, and bundle_ reads folder_, so folder_
// has to stay first.
class LinuxBundleTest : public ::testing::Test {
 protected:
  DefaultsTestFolder folder_;
  // Only a path: each test creates what it needs below it. The extension lies inside an app, so
  // one bundle is nested in another.
  fs::path bundle_ = fs::path(folder_.path()) / "Quoxel.app/Contents/PlugIns/QuoxelSync.appex";
  // Bundles are given *images_; as a fixture member it outlives the bundles that the test bodies
  // create.
  std::unique_ptr<ImageService> images_ = makeLinuxImageService("hicolor");
};

TEST_F(LinuxBundleTest, IdentifierComesFromInfoPlistInEitherForm) {
  const struct {
    // Printed when a check fails, to tell which row it was.
    const char* what;
    std::optional<Bytes> file;  // nullopt: no Info.plist
    // nullopt means the bundle is still created but reports no identifier, which is not the same
    // as an empty one.
    std::optional<std::string> expected;
  } cases[] = {
      {"xml", bytesFromText(infoPlistXml("org.quoxel.Quoxel.QuoxelSync")),
       "org.quoxel.Quoxel.QuoxelSync"},
      {"binary", infoPlistBinary("org.quoxel.binary"), "org.quoxel.binary"},
      {"missing", std::nullopt, std::nullopt},
      {"not a property list", bytesFromText("garbage"), std::nullopt},
      {"identifier not text",
       bytesFromText("<plist><dict><key>CFBundleIdentifier</key><integer>3</integer></dict>"
                     "</plist>"),
       std::nullopt},
      {"root not a dictionary", bytesFromText("<plist><array/></plist>"), std::nullopt},
  };
  for (const auto& [what, file, expected] : cases) {
    // Start from nothing each time: otherwise the "missing" row would find the binary property
    // list of the row before it.
    fs::remove_all(bundle_);
    fs::create_directories(bundle_ / "Contents");
    if (file) writeFile(bundle_ / "Contents/Info.plist", *file);
    // The path is passed with a trailing slash, and both the path and the URL are expected back
    // without it.
    auto bundle = makeLinuxBundle(bundle_.string() + "/", *images_);
    EXPECT_EQ(bundle->bundleIdentifier(), expected) << what;
    EXPECT_EQ(bundle->bundlePath(), bundle_.string()) << what;
    EXPECT_EQ(bundle->bundleURL().path(), bundle_.string()) << what;
  }
}

TEST_F(LinuxBundleTest, ARelativePathIsTakenFromTheWorkingFolder) {
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is changed only while the bundle is
  // created. Checking after it is restored shows that the path became absolute at creation and not
  // when asked for.
  fs::current_path(folder_.path());
  auto bundle = makeLinuxBundle("./Quoxel.app/", *images_);
  fs::current_path(before);
  // Both the leading "./" and the trailing "/" are gone. Nothing was created at this path, so the
  // folder does not have to exist.
  EXPECT_EQ(bundle->bundlePath(), folder_.path() + "/Quoxel.app");
}

TEST_F(LinuxBundleTest, NamedImagesAreResourceFilesReadOnce) {
  // A real 3 x 2 PNG, so the size checked below has to come from the file itself.
  const Bytes png = images_->encodePng(solidImage(3, 2, {1, 2, 3, 4})).value();
  const fs::path resources = bundle_ / "Contents/Resources";
  writeFile(resources / "MenuIcon.png", png);
  writeFile(resources / "QuoxelIcon.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='12'/>");
  // The name fits but the content cannot be read as an image, which must give no image.
  writeFile(resources / "Broken.png", "not a png");
  // A valid image one level above Resources: "../Secret" must be refused for its name, as the file
  // is there and readable.
  writeFile(bundle_ / "Contents/Secret.png", png);
  auto bundle = makeLinuxBundle(bundle_.string(), *images_);

  const std::optional<Image> menu = bundle->imageNamed("MenuIcon");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->name, "MenuIcon");
  EXPECT_EQ(menu->file, (resources / "MenuIcon.png").string());
  EXPECT_EQ(menu->size, (ImageSize{3, 2}));
  const std::optional<Image> svg = bundle->imageNamed("QuoxelIcon");
  ASSERT_TRUE(svg);
  // The size of an SVG comes from its width and height attributes.
  EXPECT_EQ(svg->size, (ImageSize{16, 12}));
  EXPECT_EQ(svg->file, (resources / "QuoxelIcon.svg").string());
  // In turn: no such file, an unreadable file, a path out of Resources, an empty name, and a name
  // that already carries its extension, which callers must leave off.
  for (const char* missing : {"AddFolderIcon", "Broken", "../Secret", "", "MenuIcon.png"}) {
    EXPECT_FALSE(bundle->imageNamed(missing)) << missing;
  }

  // Resources do not change while running: a second request does not read the file again.
  fs::remove(resources / "MenuIcon.png");
  // Works only because the same bundle object was asked for this image before the file was
  // removed.
  EXPECT_TRUE(bundle->imageNamed("MenuIcon"));
}

// Adds German, Canadian French and French catalogues. They differ in which keys they hold, so a
// test can tell which one answered.
class LocalizedStringTest : public LinuxBundleTest {
 protected:
  void SetUp() override {
    const fs::path locale = bundle_ / "Contents/Resources/locale";
    // "Okay" has an empty msgstr, which counts as not translated.
    compile(locale / "de/LC_MESSAGES",
            "msgid \"add_current_folder\"\nmsgstr \"Ordner hinzufügen\"\n"
            "msgid \"Okay\"\nmsgstr \"\"\n");
    // No "Error" here, so a lookup of it has to go on to plain "fr".
    compile(locale / "fr_CA/LC_MESSAGES", "msgid \"add_current_folder\"\nmsgstr \"Ajouter\"\n");
    compile(locale / "fr/LC_MESSAGES",
            "msgid \"add_current_folder\"\nmsgstr \"Ajouter le dossier\"\n"
            "msgid \"Error\"\nmsgstr \"Erreur\"\n");
  }

  // Turns entries in .po form into the binary quoxel.mo with msgfmt, which must be installed. A
  // failed ASSERT_TRUE leaves only this function, and it requires the function to return void.
  void compile(const fs::path& folder, const std::string& po) {
    fs::create_directories(folder);
    // The entry with the empty msgid is the catalogue's header. It declares UTF-8, which the "ü"
    // in the German text needs.
    writeFile(folder / "quoxel.po",
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n" + po);
    ASSERT_TRUE(runCommand("msgfmt -o '" + (folder / "quoxel.mo").string() + "' '" +
                           (folder / "quoxel.po").string() + "'"));
  }
};

TEST_F(LocalizedStringTest, TheUsersLanguageComesFromTheEnvironmentLikeGettext) {
  const struct {
    // In falling order of priority: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. nullopt stands for a
    // variable that is not set.
    std::optional<std::string> language, all, messages, lang;
    const char* key;
    const char* expected;
  } cases[] = {
      {"de", std::nullopt, std::nullopt, std::nullopt, "add_current_folder", "Ordner hinzufügen"},
      // LANGUAGE counts even where the locale is "C" (a program that never set its locale).
      {"de", "C", std::nullopt, std::nullopt, "add_current_folder", "Ordner hinzufügen"},
      {std::nullopt, std::nullopt, std::nullopt, "de_DE.UTF-8", "add_current_folder",
       "Ordner hinzufügen"},
      {std::nullopt, "fr_CA.UTF-8", "de_DE", "de_DE", "add_current_folder", "Ajouter"},
      {std::nullopt, std::nullopt, "fr_BE@euro", "de", "add_current_folder", "Ajouter le dossier"},
      // Earlier languages first; a key they lack comes from a later one.
      {"it:fr_CA:fr", std::nullopt, std::nullopt, std::nullopt, "Error", "Erreur"},
      {"de:fr", std::nullopt, std::nullopt, std::nullopt, "Okay", "Okay"},  // empty msgstr
      {std::nullopt, "C", std::nullopt, "de", "add_current_folder", "add_current_folder"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "add_current_folder",
       "add_current_folder"},
      {"../../../../../..", std::nullopt, std::nullopt, std::nullopt, "Error", "Error"},
  };
  // For example, LC_MESSAGES "fr_BE@euro" beats LANG "de"; there is no catalogue for fr_BE, so the
  // shorter "fr" answers with "Ajouter le dossier". With "it:fr_CA:fr", "it" has no catalogue and
  // fr_CA lacks "Error", so "fr" gives "Erreur". LC_ALL "C" hides LANG "de", and the key itself
  // comes back.
  for (const auto& [language, all, messages, lang, key, expected] : cases) {
    // All four variables are in place before the bundle is made and stay until the lookup is done,
    // so it does not matter when the bundle reads them.
    ScopedEnvironment setLanguage("LANGUAGE", language);
    ScopedEnvironment setAll("LC_ALL", all);
    ScopedEnvironment setMessages("LC_MESSAGES", messages);
    ScopedEnvironment setLang("LANG", lang);
    auto bundle = makeLinuxBundle(bundle_.string(), *images_);
    EXPECT_EQ(bundle->localizedString(key), expected)
        << language.value_or("-") << " " << all.value_or("-") << " " << messages.value_or("-")
        << " " << lang.value_or("-") << " " << key;
  }
}

TEST_F(LinuxBundleTest, PreferredLocalizationsAreTheUsersLanguagesWithTheirShorterForms) {
  using Languages = std::vector<std::string>;
  // "de_DE.UTF-8@euro" is shortened by codeset, then territory, first with its modifier and then
  // without it, giving six names. LANGUAGE "de_AT:fr" comes before LANG "it_IT", which still adds
  // its own two. An empty LANGUAGE counts as unset, and "C" or "POSIX" gives an empty list.
  const struct {
    std::optional<std::string> language, all, messages, lang;
    Languages expected;
  } cases[] = {
      {"de_AT:fr", std::nullopt, std::nullopt, "it_IT", {"de_AT", "de", "fr", "it_IT", "it"}},
      {std::nullopt,
       "de_DE.UTF-8@euro",
       "fr_FR",
       std::nullopt,
       {"de_DE.UTF-8@euro", "de_DE@euro", "de@euro", "de_DE.UTF-8", "de_DE", "de"}},
      {std::nullopt, std::nullopt, "fr_FR", "de", {"fr_FR", "fr"}},
      {"", std::nullopt, std::nullopt, "pt_BR.UTF-8", {"pt_BR.UTF-8", "pt_BR", "pt"}},
      {std::nullopt, "C", std::nullopt, "de", {}},
      {std::nullopt, "POSIX", std::nullopt, std::nullopt, {}},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const auto& [language, all, messages, lang, expected] : cases) {
    ScopedEnvironment setLanguage("LANGUAGE", language);
    ScopedEnvironment setAll("LC_ALL", all);
    ScopedEnvironment setMessages("LC_MESSAGES", messages);
    ScopedEnvironment setLang("LANG", lang);
    auto bundle = makeLinuxBundle(bundle_.string(), *images_);
    // Order counts in this comparison. The fixture has no catalogues, so the list shows what the
    // user asked for and not what is installed.
    EXPECT_EQ(bundle->preferredLocalizations(), expected)
        << language.value_or("-") << " " << all.value_or("-") << " " << messages.value_or("-")
        << " " << lang.value_or("-");
  }
}

TEST_F(LocalizedStringTest, TheDevelopmentLanguageComesAfterTheUsersLanguages) {
  // SetUp writes no English catalogue, so the other tests of this fixture see the bare key where
  // this one sees English text.
  compile(bundle_ / "Contents/Resources/locale/en/LC_MESSAGES",
          "msgid \"add_current_folder\"\nmsgstr \"Add Current Folder\"\n"
          "msgid \"Error\"\nmsgstr \"Error\"\n");
  const struct {
    std::optional<std::string> language, lang;
    const char* key;
    const char* expected;
  } cases[] = {
      {std::nullopt, "C", "add_current_folder", "Add Current Folder"},
      {std::nullopt, std::nullopt, "add_current_folder", "Add Current Folder"},
      {"it", std::nullopt, "add_current_folder", "Add Current Folder"},
      {"de", std::nullopt, "add_current_folder", "Ordner hinzufügen"},
      {"fr", std::nullopt, "Error", "Erreur"},
      {"de", std::nullopt, "no_such_key", "no_such_key"},
  };
  // English is the last resort: "it" has no catalogue and ends there, while "fr" answers "Error"
  // itself with "Erreur". A key that English lacks too comes back unchanged.
  for (const auto& [language, lang, key, expected] : cases) {
    ScopedEnvironment setLanguage("LANGUAGE", language);
    // These two outrank LANG, so a value inherited from the machine would hide the one in the
    // table.
    ScopedEnvironment setAll("LC_ALL", std::nullopt);
    ScopedEnvironment setMessages("LC_MESSAGES", std::nullopt);
    ScopedEnvironment setLang("LANG", lang);
    auto bundle = makeLinuxBundle(bundle_.string(), *images_);
    EXPECT_EQ(bundle->localizedString(key), expected)
        << language.value_or("-") << " " << lang.value_or("-") << " " << key;
  }
}

TEST_F(LocalizedStringTest, AMissingEntryGivesTheValueOrElseTheKey) {
  ScopedEnvironment language("LANGUAGE", "de");
  auto bundle = makeLinuxBundle(bundle_.string(), *images_);
  EXPECT_EQ(bundle->localizedString("no_such_key"), "no_such_key");
  EXPECT_EQ(bundle->localizedString("no_such_key", "Fallback"), "Fallback");
  // A translation wins over the value passed by the caller.
  EXPECT_EQ(bundle->localizedString("add_current_folder", "Fallback"), "Ordner hinzufügen");
}

TEST(GettextCatalogTest, MalformedCataloguesAreRefused) {
  // Magic, revision 0, one entry, originals at 28, translations at 36; then the two entries.
  std::string good("\xde\x12\x04\x95\0\0\0\0\x01\0\0\0\x1c\0\0\0\x24\0\0\0\0\0\0\0\0\0\0\0", 28);
  // The header takes 28 bytes and the two table entries 16, so the texts start at 44; "a" with its
  // zero byte takes two, which puts "b" at 46. Lengths are given because the literals contain zero
  // bytes.
  good += std::string("\x01\0\0\0\x2c\0\0\0\x01\0\0\0\x2e\0\0\0", 16);  // "a" at 44, "b" at 46
  good += std::string("a\0b\0", 4);
  // The intact catalogue must parse first, or the refusals below would prove nothing.
  ASSERT_TRUE(GettextCatalog::parse(good));
  ASSERT_NE(GettextCatalog::parse(good)->find("a"), nullptr);
  EXPECT_EQ(*GettextCatalog::parse(good)->find("a"), "b");

  std::string badOffset = good;
  // The first entry is a length at 28 and an offset at 32. The offset changes from 44 to 127, in a
  // file of 48 bytes.
  badOffset[32] = '\x7f';  // the original's offset points past the end
  std::string manyEntries = good;
  // The highest byte of the little-endian count at 8 to 11, which turns 1 into 0x7f000001.
  manyEntries[11] = '\x7f';  // claims 2 billion entries
  std::string badRevision = good;
  // The major revision is the upper half of the 32-bit field at 4 to 7.
  badRevision[6] = '\x05';  // major revision 5
  // The 20-byte piece ends inside the 28-byte header.
  for (const std::string& bad :
       {std::string(), good.substr(0, 20), std::string("garbage garbage garbage garbage"),
        badOffset, manyEntries, badRevision}) {
    EXPECT_FALSE(GettextCatalog::parse(bad)) << bad.size();
  }
}

TEST(BundleLocationTest, TheNearestBundleAboveAPathWithLinksResolved) {
  DefaultsTestFolder folder;
  const fs::path root = folder.path();
  const fs::path extension = root / "Quoxel.app/Contents/PlugIns/QuoxelSync.appex";
  writeFile(extension / "Contents/Linux/libquoxel-nautilus.so", "module");
  writeFile(root / "Quoxel.app/Contents/Linux/quoxel", "program");
  writeFile(root / "loose/program", "program");
  fs::create_directories(root / "links");
  // The folder of the link is in no bundle, so only following the link can lead to the extension.
  fs::create_symlink(extension / "Contents/Linux/libquoxel-nautilus.so", root / "links/module.so");

  const fs::path app = root / "Quoxel.app";
  // The app encloses this file too, but the nearer .appex wins.
  EXPECT_EQ(enclosingBundlePath((extension / "Contents/Linux/libquoxel-nautilus.so").string()),
            extension.string());
  EXPECT_EQ(enclosingBundlePath((root / "links/module.so").string()), extension.string());
  EXPECT_EQ(enclosingBundlePath((app / "Contents/Linux/quoxel").string()), app.string());
  // A bundle's own path counts as inside it.
  EXPECT_EQ(enclosingBundlePath(app.string()), app.string());
  EXPECT_EQ(enclosingBundlePath((root / "loose/program").string()), "");
  // The name ends in .app, but no such folder exists.
  EXPECT_EQ(enclosingBundlePath((root / "missing.app/x").string()), "");
  // This test program lies in the build tree, in no bundle.
  EXPECT_EQ(locateMainBundlePath(), enclosingBundlePath("/proc/self/exe"));
}

}  // namespace
}  // namespace quoxel
