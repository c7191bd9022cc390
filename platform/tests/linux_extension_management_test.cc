/*
 * Checks how the Linux code tells which file managers are present, have the module installed and
 * have it enabled. The fixture builds a small system in a temporary folder, and addProgram,
 * install and setDisabled each change one part of it. make() describes three hosts that point into
 * that system, and describe() turns the statuses into one line to compare. The Dolphin test builds
 * its own host because its switch is in a configuration file, and the last test reads the built-in
 * host table.
 */
#include "platform/linux/linux_extension_management.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/tests/defaults_test_folder.h"
#include "platform/tests/desktop_test_support.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// "nemo installed enabled, caja" and so on.
std::string describe(const std::vector<ExtensionManagement::HostStatus>& statuses) {
  // A host listed without either word has its program on PATH but no module that resolves. Hosts
  // stay in the order given.
  std::string text;
  for (const ExtensionManagement::HostStatus& status : statuses) {
    if (!text.empty()) text += ", ";
    text +=
        status.host + (status.installed ? " installed" : "") + (status.enabled ? " enabled" : "");
  }
  return text;
}

// A system of our own: programs on PATH, extension folders, and the hosts' settings schemas
// with values in a GSettings key file.
class LinuxExtensionManagementTest : public ::testing::Test {
 protected:
  // PATH is replaced last: glib-compile-schemas has to be found on the real one first.
  void SetUp() override {
    // Both lists are empty by default, so nothing is disabled until a test says so. Nautilus has
    // no schema here.
    writeFile(root_ / "schemas/hosts.gschema.xml", R"(<schemalist>
  <schema id="org.nemo.plugins" path="/org/nemo/plugins/">
    <key name="disabled-extensions" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.mate.caja.extensions" path="/org/mate/caja/extensions/">
    <key name="disabled-extensions" type="as"><default>[]</default></key>
  </schema>
</schemalist>)");
    // GSettings reads the compiled file and not this XML, so without this step the schemas would
    // not be found.
    ASSERT_TRUE(runCommand("glib-compile-schemas '" + (root_ / "schemas").string() + "'"));
    // The file that the links made by install() lead to. Its content is plain text, so it can be
    // looked at but never loaded.
    writeFile(root_ / "module/libquoxel.so", "module");
    path_.emplace("PATH", (root_ / "bin").string());
  }

  // The execute permission is set explicitly, since a plain file on PATH is no program.
  void addProgram(const std::string& name) {
    writeFile(root_ / "bin" / name, "#!/bin/sh\n");
    fs::permissions(root_ / "bin" / name, fs::perms::owner_all);
  }

  // The values are GVariant text, such as "@as []" for an empty list of strings. A group is named
  // after the schema's path without its outer slashes: "/org/nemo/plugins/" becomes
  // [org/nemo/plugins].
  void setDisabled(const std::string& nemo, const std::string& caja) {
    writeFile(root_ / "settings.ini",
              "[org/nemo/plugins]\ndisabled-extensions=" + nemo +
                  "\n[org/mate/caja/extensions]\ndisabled-extensions=" + caja + "\n");
  }

  // Schemas and settings are passed as paths in the test folder, so the settings of the person
  // running the test play no part.
  std::unique_ptr<ExtensionManagement> make() {
    std::vector<FileManagerHost> hosts;
    for (const char* name : {"nautilus", "nemo", "caja"}) {
      FileManagerHost host;
      host.name = name;
      host.program = name;
      // Two folders for each host, so tests can show that a module in either one counts.
      host.extensionDirs = {(root_ / name / "first").string(), (root_ / name / "second").string()};
      host.moduleFileName = std::string("libquoxel-") + name + ".so";
      // An empty schema means the host has no list of disabled extensions, so an installed module
      // is also enabled.
      host.disabledListSchema = host.name == "nemo"   ? "org.nemo.plugins"
                                : host.name == "caja" ? "org.mate.caja.extensions"
                                                      : "";
      host.settingsHint = std::string("Enable it in ") + name + ".";
      hosts.push_back(host);
    }
    return makeLinuxExtensionManagement(hosts, (root_ / "schemas").string(),
                                        (root_ / "settings.ini").string());
  }

  // The link has to carry the host's moduleFileName: install("caja", "first") makes
  // caja/first/libquoxel-caja.so.
  void install(const std::string& host, const std::string& folder) {
    fs::create_directories(root_ / host / folder);
    fs::create_symlink(root_ / "module/libquoxel.so",
                       root_ / host / folder / ("libquoxel-" + host + ".so"));
  }

  DefaultsTestFolder folder_;
  fs::path root_ = folder_.path();
  // Optional because PATH may change only at the end of SetUp. As the last member it is destroyed
  // first, before the folder it names.
  std::optional<ScopedEnvironment> path_;  // only our programs are on PATH
};

TEST_F(LinuxExtensionManagementTest, StatusesFollowProgramsModulesAndDisabledLists) {
  addProgram("nautilus");
  addProgram("nemo");
  addProgram("caja");
  install("nautilus", "second");
  install("nemo", "first");
  install("caja", "first");
  // An entry can name either the provider, as in 'QuoxelNemoProvider', or the module file, as in
  // 'libquoxel-caja.so'. Names of other extensions change nothing, and a value that is not a list
  // disables nothing.
  const struct {
    const char* nemoDisabled;
    const char* cajaDisabled;
    const char* expected;
  } cases[] = {
      {"@as []", "@as []",
       "nautilus installed enabled, nemo installed enabled, caja installed enabled"},
      {"['QuoxelNemoProvider']", "['OtherExtension']",
       "nautilus installed enabled, nemo installed, caja installed enabled"},
      {"['OtherExtension']", "['libquoxel-caja.so']",
       "nautilus installed enabled, nemo installed enabled, caja installed"},
      {"'not a list'", "['QuoxelCajaProvider', 'X']",
       "nautilus installed enabled, nemo installed enabled, caja installed"},
  };
  for (const auto& [nemoDisabled, cajaDisabled, expected] : cases) {
    // Settings are written before make(), and each row gets a new object, so no row depends on
    // what an earlier one read.
    setDisabled(nemoDisabled, cajaDisabled);
    auto management = make();
    EXPECT_EQ(describe(management->hostStatuses()), expected)
        << nemoDisabled << " " << cajaDisabled;
    // Nautilus stays enabled in every row, and one enabled host is enough.
    EXPECT_TRUE(management->isExtensionEnabled());
  }
}

TEST_F(LinuxExtensionManagementTest, OnlyPresentHostsCountAndOnlyModulesThatResolve) {
  setDisabled("@as []", "@as []");
  auto management = make();
  // No program has been added yet, so there is no host to report, although make() described three.
  EXPECT_TRUE(management->hostStatuses().empty());
  EXPECT_FALSE(management->isExtensionEnabled());
  EXPECT_EQ(management->showExtensionManagementInterface().message(),
            "No supported file manager (Nautilus, Nemo, Caja, Thunar or Dolphin) is installed.");

  install("caja", "first");  // installed for a file manager that is not there
  addProgram("nemo");
  fs::create_directories(root_ / "nemo/first");
  // The link has the right name but its target does not exist, so Nemo counts as present without a
  // module.
  fs::create_symlink(root_ / "module/gone.so", root_ / "nemo/first/libquoxel-nemo.so");
  // The same object is asked again after the changes: presence and links are looked up anew. Caja
  // has a module but no program and is left out.
  EXPECT_EQ(describe(management->hostStatuses()), "nemo");
  EXPECT_FALSE(management->isExtensionEnabled());

  addProgram("nautilus");
  const Status shown = management->showExtensionManagementInterface();
  // Asking for the settings is an error even with hosts present; the message carries their hints.
  EXPECT_FALSE(shown.ok());
  // Hints follow the order of the host list and not the order in which the programs were added.
  EXPECT_EQ(shown.message(), "Enable it in nautilus. Enable it in nemo.");
}

TEST_F(LinuxExtensionManagementTest, DolphinIsOffWhenItsContextMenuSettingsSaySo) {
  // Leads the lookup of kservicemenurc into the test folder and away from the user's own
  // configuration.
  ScopedEnvironment configHome("XDG_CONFIG_HOME", (root_ / "config").string());
  addProgram("dolphin");
  install("dolphin", "second");
  FileManagerHost dolphin;
  dolphin.name = "dolphin";
  dolphin.program = "dolphin";
  dolphin.extensionDirs = {(root_ / "dolphin/first").string(), (root_ / "dolphin/second").string()};
  dolphin.moduleFileName = "libquoxel-dolphin.so";
  dolphin.showConfigFile = "kservicemenurc";
  dolphin.showConfigKey = "quoxel";
  auto management = makeLinuxExtensionManagement({dolphin});
  // Only "false" for the host's key under [Show] turns it off. A missing file, the key under
  // another group and text that cannot be parsed all leave it on.
  const struct {
    const char* settings;  // nullptr: no file
    const char* expected;
  } cases[] = {
      {nullptr, "dolphin installed enabled"},
      {"[Show]\nquoxel=false\n", "dolphin installed"},
      {"[Show]\nquoxel=true\nother=false\n", "dolphin installed enabled"},
      {"[Other]\nquoxel=false\n", "dolphin installed enabled"},
      {"not a key file [", "dolphin installed enabled"},
  };
  for (const auto& [settings, expected] : cases) {
    // Removes the file of the row before; a file that is not there is no error.
    fs::remove(root_ / "config/kservicemenurc");
    if (settings != nullptr) writeFile(root_ / "config/kservicemenurc", settings);
    // One object serves all rows, so the file has to be read again for each call.
    EXPECT_EQ(describe(management->hostStatuses()), expected) << (settings ? settings : "none");
  }
}

// The table of frontends/file-managers.ini as the status reads it.
TEST(DefaultFileManagerHostsTest, NautilusHasNoSwitchAndCajaAndDolphinTakeExtraFolders) {
  // The empty entry between the two colons must be dropped and not taken as a folder.
  ScopedEnvironment extra("CAJA_EXTENSION_DIRS", "/opt/caja-a::/opt/caja-b");
  ScopedEnvironment qt("QT_PLUGIN_PATH", "/opt/qt");
  const std::vector<FileManagerHost> hosts = defaultFileManagerHosts();
  // Stops here on a wrong count, since the lines below index up to 4.
  ASSERT_EQ(hosts.size(), 5u);
  EXPECT_EQ(hosts[0].name, "nautilus");
  EXPECT_EQ(hosts[0].title, "Nautilus");
  EXPECT_EQ(hosts[0].disabledListSchema, "");
  EXPECT_EQ(hosts[0].settingsHint,
            "Nautilus has no extension settings: Quoxel is enabled when its module is installed "
            "(quoxel extension status).");
  EXPECT_EQ(hosts[1].moduleFileName, "libquoxel-nemo.so");
  // Two folders from the variable and one of its own; those from the variable come first.
  EXPECT_EQ(hosts[2].extensionDirs.size(), 3u);
  EXPECT_EQ(hosts[2].extensionDirs[0], "/opt/caja-a");
  EXPECT_EQ(hosts[2].extensionDirs[1], "/opt/caja-b");
  EXPECT_EQ(hosts[3].moduleFileName, "libquoxel-thunar.so");
  EXPECT_EQ(hosts[3].quitCommand, (std::vector<std::string>{"thunar", "-q"}));
  // The folder depends on the KDE Frameworks version, 5 or 6, so both are accepted.
  EXPECT_THAT(hosts[4].extensionDirs.front(),
              ::testing::MatchesRegex("/opt/qt/kf[56]/kfileitemaction"));
  EXPECT_EQ(hosts[4].showConfigKey, "libquoxel-dolphin");
  // Unlike Thunar, Dolphin has no command for quitting.
  EXPECT_TRUE(hosts[4].quitCommand.empty());
}

}  // namespace
}  // namespace quoxel
