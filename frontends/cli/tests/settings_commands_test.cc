// The host side of the quoxel command, run as a real process in a throwaway home without a
// session bus.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_process.h"
#include "model/json_lists.h"
#include "platform/linux/dbus_notification_center.h"
#include "platform/tests/private_bus.h"

namespace quoxel {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A 1x1 PNG image.
constexpr std::string_view kOnePixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
    "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// Each test gets its own temporary folder, which serves as home, configuration and data folder in
// one. Every command is a separate process, so state passes from one call to the next only through
// the files stored there. A test therefore changes something with one command and checks it with
// another, mostly through settings().
class SettingsCommandsTest : public ::testing::Test {
 protected:
  // The bus address points at a socket that is not created here, so postings fail while edits
  // still succeed. It must stay the last entry: the announcement test replaces back() with the
  // address of a real bus.
  std::vector<std::string> environment() const {
    return {"HOME=" + home(), "XDG_CONFIG_HOME=" + home() + "/config",
            "XDG_DATA_HOME=" + home() + "/data",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home() + "/no-bus"};
  }
  // Judges nothing, so tests use it directly where a failure is expected. The home is also the
  // working directory, which is what relative paths in the arguments are resolved against.
  ProcessResult quoxel(const std::vector<std::string>& args) {
    return runQuoxel(args, environment(), home());
  }
  // Runs a command that must succeed and returns its standard output.
  std::string ok(const std::vector<std::string>& args) {
    ProcessResult result = quoxel(args);
    // EXPECT and not ASSERT, because ASSERT macros cannot be used in a function that returns a
    // value. After a failure the test goes on with whatever was printed.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  // Reads through the command and not from the file, so the result has the defaults filled in.
  // Output that is not JSON makes parse throw, which fails the test.
  json settings() { return json::parse(ok({"settings", "--json"})); }
  std::string home() const { return folder_.path().string(); }
  // Used where a test cares about the file itself: whether it exists at all, or whether its bytes
  // stayed the same.
  std::filesystem::path settingsFile() const {
    return folder_.path() / "config/quoxel/K7XQ2WMT4R.quoxel.plist";
  }
  // Returns the absolute path without a closing slash, the form that "folders enabled-paths"
  // prints, so the two can be compared directly. Calling it again for an existing folder does no
  // harm.
  std::string makeFolder(const std::string& name) {
    std::filesystem::create_directories(folder_.path() / name);
    return (folder_.path() / name).string();
  }

  TempFolder folder_;
};

// Nothing has been written yet, so this fixes the defaults: showQuoxel is on, collapseContextMenu
// is off and both lists are present but empty.
TEST_F(SettingsCommandsTest, EmptySettingsReadAsDefaults) {
  EXPECT_EQ(settings(), json::parse(R"({"showQuoxel":true,"collapseContextMenu":false,)"
                                    R"("folders":[],"actions":[]})"));
}

TEST_F(SettingsCommandsTest, FolderRoundTrips) {
  const std::string work = makeFolder("My Work");
  const std::string other = makeFolder("other");
  // A relative path is taken against the working directory (the home here).
  ProcessResult added = quoxel({"folders", "add", "My Work"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // No session bus: the write stands, with a warning.
  EXPECT_NE(added.err.find("warning"), std::string::npos) << added.err;
  // The closing slash is given only here. The later enable command names the same folder without
  // it and must still find the record.
  ok({"folders", "add", other + "/", "--disabled"});
  // The folder was added as the relative "My Work", so this refusal shows that the absolute path
  // counts as the same folder.
  EXPECT_EQ(quoxel({"folders", "add", work}).exitCode, 1);  // already there

  json folders = settings()["folders"];
  ASSERT_EQ(folders.size(), 2u);
  // The list stores a file URL with the space escaped as %20 and a closing slash, although the
  // folder was given without one. enabled-paths turns it back into a plain path.
  EXPECT_EQ(folders[0]["folder"], "file://" + home() + "/My%20Work/");
  EXPECT_EQ(folders[0]["isEnabled"], true);
  EXPECT_EQ(folders[1]["isEnabled"], false);
  EXPECT_EQ(ok({"folders", "enabled-paths"}), work + "\n");

  ok({"folders", "enable", other});
  ok({"folders", "disable", work});
  EXPECT_EQ(ok({"folders", "enabled-paths"}), other + "\n");
  EXPECT_NE(ok({"folders", "list"}).find(work), std::string::npos);

  ok({"folders", "remove", work});
  // Removing a folder that is no longer listed is an error, not a silent success.
  EXPECT_EQ(quoxel({"folders", "remove", work}).exitCode, 1);
  EXPECT_EQ(json::parse(ok({"folders", "enabled-paths", "--json"})), json::array({other}));
}

TEST_F(SettingsCommandsTest, AFolderIsAddedOnceInOneFormAndFoundAgainHoweverItWasStored) {
  const std::string work = makeFolder("w");
  ok({"folders", "add", "w/./"});
  // Three spellings of one folder: a doubled slash, a detour through "..", and a relative name.
  // With the "w/./" stored first, all of them come down to the w folder in the home.
  for (const std::string& again : {work + "//", work + "/../w", std::string("w")}) {
    ProcessResult refused = quoxel({"folders", "add", again});
    EXPECT_EQ(refused.exitCode, 1) << again;
    EXPECT_NE(refused.err.find("already in the list"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(settings()["folders"][0]["folder"], "file://" + home() + "/w/");
  const ProcessResult missing = quoxel({"folders", "add", "gone"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("is not a folder"), std::string::npos) << missing.err;

  // Records an earlier runner stored in other forms are found by the same rule.
  ok({"defaults", "write", "folders", "--json",
      R"([{"folder":"file://)" + home() + R"(/w//","isEnabled":true},)" + R"({"folder":"file://)" +
          home() + R"(/x/../w/","isEnabled":true}])"});
  // Both planted records, /w// and /x/../w/, mean the same folder, so one command has to switch
  // off both; otherwise enabled-paths would still print one. The folder x does not exist, so the
  // match cannot rely on looking it up on disk.
  ok({"folders", "disable", work});
  EXPECT_EQ(ok({"folders", "enabled-paths"}), "");
  // Likewise one remove takes out both records, leaving an empty list and not one leftover
  // duplicate.
  ok({"folders", "remove", work});
  EXPECT_TRUE(settings()["folders"].empty());
}

// Each path fails for a different reason, and the message must name that reason and mention
// --force. notes.txt exists but is not made executable; gone.desktop is a well-formed entry whose
// Exec program is never created.
TEST_F(SettingsCommandsTest, AnApplicationThatCannotStartIsRefusedUnlessForced) {
  const fs::path base = folder_.path();
  writeFile(base / "notes.txt", "text");
  fs::create_directories(base / "folder");
  writeFile(base / "broken.desktop", "not an entry\n");
  writeFile(base / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=" +
                                       (base / "gone").string() + " %F\n");
  const struct {
    std::string path;
    const char* says;
  } refused[] = {
      {(base / "missing").string(), "No such file or directory"},
      {(base / "notes.txt").string(), "Permission denied"},
      {(base / "folder").string(), "not an application"},
      {(base / "broken.desktop").string(), "not a valid application entry"},
      {(base / "gone.desktop").string(), "its program is missing"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    ProcessResult result = quoxel({"actions", "add-app", c.path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
  }
  // Must be checked before the forced add below, which creates the file. A refused add leaves no
  // settings file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(settingsFile()));
  ok({"actions", "add-app", (base / "missing").string(), "--force"});
  ok({"actions", "add-app", "/bin/true"});
  // Two actions: the missing program let in by --force, and /bin/true, which needs no force.
  EXPECT_EQ(settings()["actions"].size(), 2u);
}

TEST_F(SettingsCommandsTest, ADesktopEntryIsNamedAsTheDesktopShowsIt) {
  const fs::path entry = folder_.path() / "viewer.desktop";
  writeFile(entry,
            "[Desktop Entry]\nType=Application\nName=Image Viewer\nName[de]=Bildbetrachter\n"
            "Exec=/bin/true %F\n");
  // Only the first add runs with German as the language. The name is chosen when the action is
  // added and then stored: settings() runs without LANGUAGE and still gets "Bildbetrachter". An
  // explicit --name wins over the entry's own name.
  std::vector<std::string> german = environment();
  german.push_back("LANGUAGE=de");
  ASSERT_EQ(runQuoxel({"actions", "add-app", entry.string()}, german, home()).exitCode, 0);
  ok({"actions", "add-app", entry.string()});
  ok({"actions", "add-app", entry.string(), "--name", "Mine"});
  json actions = settings()["actions"];
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0]["name"], "Bildbetrachter");
  EXPECT_EQ(actions[1]["name"], "Image Viewer");
  EXPECT_EQ(actions[2]["name"], "Mine");
}

TEST_F(SettingsCommandsTest, ActionRoundTrips) {
  std::filesystem::path icon = folder_.path() / "icon.png";
  writeFile(icon, std::string(textView(*base64Decode(kOnePixelPng))));
  // This application is not created by the test, hence --force. Without --name the action is
  // called after the last part of the path less its ending, so "/opt/My Tool.app" gives "My Tool".
  std::string app = ok({"actions", "add-app", "/opt/My Tool.app", "--hides-others", "--force"});
  std::string script = ok({"actions", "add-script", "Count", "--shell", "/bin/sh", "--script",
                           "wc -l \"$@\"", "--icon", icon.string()});
  std::string named = ok({"actions", "add-app", "tools/x.app", "--name", "Renamed", "--force"});
  // The pointers let the loop strip the newline from the three variables themselves, since they
  // are later passed as arguments and compared with stored UUIDs. The size check has to abort the
  // test, as pop_back on an empty string is undefined.
  for (std::string* uuid : {&app, &script, &named}) {
    ASSERT_EQ(uuid->size(), 37u) << *uuid;  // 36 characters and a newline
    uuid->pop_back();
  }

  json actions = settings()["actions"];
  ASSERT_EQ(actions.size(), 3u);
  // Compares the whole record, so a field added to or missing from it fails here. An application
  // action keeps empty shell and script fields, and has no icon key when no icon was given.
  EXPECT_EQ(actions[0], json::parse(R"({"actionType":1,"uuid":")" + app +
                                    R"(","name":"My Tool","applicationPath":"/opt/My Tool.app",)"
                                    R"("shell":"","script":"","isEnabled":true,"silent":false,)"
                                    R"("hidesOthers":true})"));
  EXPECT_EQ(actions[1]["script"], "wc -l \"$@\"");
  // Imported as the settings window imports icons: a PNG again, not the file's bytes.
  EXPECT_TRUE(actions[1]["icon"].get<std::string>().starts_with("iVBORw0KGgo")) << actions[1];
  EXPECT_EQ(actions[1]["actionType"], 0);
  EXPECT_EQ(actions[2]["name"], "Renamed");
  EXPECT_EQ(actions[2]["applicationPath"], home() + "/tools/x.app");

  // The disabled action drops out of "actions enabled", and the two others keep their order.
  ok({"actions", "disable", script});
  json enabled = json::parse(ok({"actions", "enabled", "--json"}));
  ASSERT_EQ(enabled.size(), 2u);
  EXPECT_EQ(enabled[0]["uuid"], app);
  EXPECT_EQ(enabled[1]["uuid"], named);

  ok({"actions", "remove", app});
  // The UUID of a removed action no longer names anything, so enabling it fails.
  EXPECT_EQ(quoxel({"actions", "enable", app}).exitCode, 1);
  ok({"actions", "enable", script});
  std::string table = ok({"actions", "list"});
  EXPECT_EQ(table.find(app), std::string::npos);
  EXPECT_NE(table.find(script), std::string::npos);
}

// Actions are named by UUID, by a name no other has, or by position; rename, move and edit do
// what the settings window does, under the same rule.
TEST_F(SettingsCommandsTest, ActionsAreNamedAndChangedAsInTheWindow) {
  auto uuid = [this](const std::vector<std::string>& args) {
    std::string out = ok(args);
    // Drops the closing newline. Empty output is returned as it is, because size() - 1 would wrap
    // around on it.
    return out.empty() ? out : out.substr(0, out.size() - 1);
  };
  const std::string sizes =
      uuid({"actions", "add-script", "Sizes", "--shell", "sh", "--script", "du -sh"});
  const std::string twin = uuid({"actions", "add-app", "/bin/true", "--name", "Twin"});
  // Adding accepts a name already in use, whereas rename and edit refuse one. The second Twin is
  // needed for the row below in which a name matches two actions.
  uuid({"actions", "add-app", "/bin/true", "--name", "Twin"});
  auto names = [this] {
    std::vector<std::string> names;
    // The copy keeps the parsed document alive during the loop. Looping directly over
    // settings()["actions"] could leave a reference into a destroyed temporary.
    const json stored = settings();
    for (const json& action : stored["actions"]) {
      names.push_back(action["name"].get<std::string>() + (action["isEnabled"] ? "" : " (off)"));
    }
    return names;
  };

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // part of stderr, or ""
    std::vector<std::string> after;
  };
  // The rows run in order on the same settings, each starting from the list the row before left,
  // so they cannot be reordered on their own. Positions count from 1: "disable 3" hits the second
  // Twin. "remove Twin" works in the last row only because the other Twin has been renamed by
  // then.
  const Case cases[] = {
      {{"actions", "disable", "Sizes"}, 0, "", {"Sizes (off)", "Twin", "Twin"}},
      {{"actions", "enable", sizes}, 0, "", {"Sizes", "Twin", "Twin"}},
      {{"actions", "disable", "3"}, 0, "", {"Sizes", "Twin", "Twin (off)"}},
      {{"actions", "enable", "Twin"},
       1,
       "2 actions are named Twin",
       {"Sizes", "Twin", "Twin (off)"}},
      {{"actions", "remove", "4"},
       1,
       "no action has the UUID, name or position 4",
       {"Sizes", "Twin", "Twin (off)"}},
      {{"actions", "rename", twin, "First"}, 0, "", {"Sizes", "First", "Twin (off)"}},
      {{"actions", "rename", "First", std::string(2000, 'x')},
       2,
       "at most 1024",
       {"Sizes", "First", "Twin (off)"}},
      {{"actions", "rename", "First", "Sizes"},
       1,
       "another action is named Sizes",
       {"Sizes", "First", "Twin (off)"}},
      {{"actions", "move", "First", "1"}, 0, "", {"First", "Sizes", "Twin (off)"}},
      {{"actions", "move", "Twin", "9"}, 2, "from 1 to 3", {"First", "Sizes", "Twin (off)"}},
      {{"actions", "edit", "Sizes", "--name", "Du", "--script", "du -sh \"$1\""},
       0,
       "",
       {"First", "Du", "Twin (off)"}},
      {{"actions", "edit", "Du", "--shell", "bin/sh"},
       2,
       "absolute path or a program name",
       {"First", "Du", "Twin (off)"}},
      {{"actions", "edit", "Du", "--app", "/bin/true"},
       2,
       "--app is for application actions",
       {"First", "Du", "Twin (off)"}},
      {{"actions", "edit", "Du", "--script", "if then"},
       1,
       "syntax error",
       {"First", "Du", "Twin (off)"}},
      {{"actions", "edit", "Du", "--name", "First"},
       1,
       "another action is named First",
       {"First", "Du", "Twin (off)"}},
      // A name that is a number: by name where it is its own position, else only by UUID.
      {{"actions", "rename", "Du", "2"}, 0, "", {"First", "2", "Twin (off)"}},
      {{"actions", "enable", "2"}, 0, "", {"First", "2", "Twin (off)"}},
      {{"actions", "rename", "2", "3"}, 0, "", {"First", "3", "Twin (off)"}},
      {{"actions", "disable", "3"},
       1,
       "3 is the name of one action and the position of another; give the UUID",
       {"First", "3", "Twin (off)"}},
      {{"actions", "rename", sizes, "Du"}, 0, "", {"First", "Du", "Twin (off)"}},
      {{"actions", "remove", "Twin"}, 0, "", {"First", "Du"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProcessResult result = quoxel(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // An empty string is found in any text, so rows with "" do not check the error output, which
    // may hold the warning about the missing bus.
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    // Checked after refusals too: a command that fails must leave names, order and enabled states
    // as they were.
    EXPECT_EQ(names(), c.after);
  }
  // Sizes is at index 1 after the move and is called Du again after its renames. Its UUID has
  // stayed the same throughout, and the script is the one from the accepted edit, not the refused
  // "if then".
  json du = settings()["actions"][1];
  EXPECT_EQ(du["uuid"], sizes);
  EXPECT_EQ(du["script"], "du -sh \"$1\"");

  // An icon is imported on edit and taken away with --no-icon; a file that is no image is not.
  writeFile(folder_.path() / "icon.png", std::string(textView(*base64Decode(kOnePixelPng))));
  writeFile(folder_.path() / "notes.txt", "text");
  EXPECT_EQ(quoxel({"actions", "edit", "Du", "--icon", "notes.txt"}).exitCode, 1);
  ok({"actions", "edit", "Du", "--icon", "icon.png"});
  EXPECT_TRUE(settings()["actions"][1].contains("icon"));
  ok({"actions", "edit", "Du", "--no-icon"});
  // --no-icon removes the key altogether and does not leave an empty value.
  EXPECT_FALSE(settings()["actions"][1].contains("icon"));
}

TEST_F(SettingsCommandsTest, EditsRefuseWhenTheStoredListCannotBeRead) {
  const std::string work = makeFolder("work");
  struct Case {
    const char* label;
    std::vector<std::string> store;  // how the unreadable value is stored
    std::vector<std::string> edit;
  };
  // The first value is a string, which is refused although its text would be a valid empty list.
  // In the second, isEnabled is the number 1 and not a boolean. The third record has an actionType
  // other than the 0 and 1 used for scripts and applications, and lacks the other fields.
  const Case cases[] = {
      {"folders not JSON",
       {"defaults", "write", "folders", "--string", "[]"},
       {"folders", "add", work}},
      {"folders with a bad record",
       {"defaults", "write", "folders", "--json", R"([{"folder":"file:///a/","isEnabled":1}])"},
       {"folders", "add", work}},
      {"actions with a bad record",
       {"defaults", "write", "actions", "--json", R"([{"actionType":2}])"},
       {"actions", "add-app", "/opt/x.app", "--force"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // "defaults write" stores the value without objecting, which is how an unreadable list gets
    // into the file. The snapshot is taken after it, so the comparison below covers the refused
    // edit alone.
    ok(c.store);
    std::string before = readFile(settingsFile());
    ProcessResult refused = quoxel(c.edit);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("quoxel: refusing"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(settingsFile()), before);
  }

  // A settings file that cannot be read at all is not replaced either.
  writeFile(settingsFile(), "bplist00 garbage");
  ProcessResult refused = quoxel({"folders", "add", work});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(readFile(settingsFile()), "bplist00 garbage");
}

TEST_F(SettingsCommandsTest, EditsByProgramsRunningAtOnceAllLand) {
  constexpr int kFolderAdds = 8;
  constexpr int kActionAdds = 4;
  constexpr int kRounds = 3;
  // Grows over the rounds, so each check also covers the folders of earlier rounds. A set, because
  // the order in which simultaneous programs get to write is not fixed. After three rounds there
  // are 3 * 8 = 24 folders and 3 * 4 = 12 actions.
  std::set<std::string> expectedFolders;
  std::size_t expectedActions = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kFolderAdds; ++i) {
      const std::string path = makeFolder("r" + std::to_string(round) + "f" + std::to_string(i));
      expectedFolders.insert(path);
      commands.push_back({"folders", "add", path});
    }
    // The names s0 to s3 come back in every round, which adding allows, so actions are checked by
    // their number and not by name.
    for (int i = 0; i < kActionAdds; ++i) {
      commands.push_back({"actions", "add-script", "s" + std::to_string(i), "--shell", "/bin/sh",
                          "--script", "true"});
    }
    expectedActions += kActionAdds;
    // Exit codes alone would not show an edit overwritten by another program that had read the
    // older list; the comparisons after the loop do.
    for (const ProcessResult& result : runQuoxelAtOnce(commands, environment(), home())) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    EXPECT_EQ(json::parse(ok({"folders", "enabled-paths", "--json"})).get<std::set<std::string>>(),
              expectedFolders);
    EXPECT_EQ(settings()["actions"].size(), expectedActions);
  }
}

TEST_F(SettingsCommandsTest, EditsGiveUpOnASettingsLockHeldByAnotherProgram) {
  // This first write makes the settings folder and the lock file. The open below has no O_CREAT
  // and would fail without them.
  ok({"defaults", "write", "showQuoxel", "--bool", "true"});
  const std::string lock = home() + "/config/quoxel/.K7XQ2WMT4R.quoxel.plist.lock";
  // O_CLOEXEC keeps the descriptor out of the command started below. A flock lock belongs to the
  // open file, so a child inheriting it would share the lock and not meet it as another program's.
  const int held = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ProcessResult refused = quoxel({"folders", "add", makeFolder("Work")});
  ::close(held);
  // The lock is released by now, so settings() can show that the refused folder was not added. The
  // message must name the lock file.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(lock), std::string::npos) << refused.err;
  EXPECT_EQ(settings()["folders"], json::array());
}

TEST_F(SettingsCommandsTest, DefaultsReadWriteDelete) {
  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});
  // The two options store different types: --bool a plain boolean, which reads back as "true", and
  // --json the text as data, which reads back as {"data":"false"}. settings() understands both as
  // booleans.
  ok({"defaults", "write", "showQuoxel", "--json", "false"});
  EXPECT_EQ(settings()["collapseContextMenu"], true);
  EXPECT_EQ(settings()["showQuoxel"], false);
  EXPECT_EQ(json::parse(ok({"defaults", "read", "showQuoxel"})),
            json::parse(R"({"data":"false"})"));
  EXPECT_EQ(ok({"defaults", "read", "collapseContextMenu"}), "true\n");

  std::filesystem::path binary = folder_.path() / "blob";
  // The length is given because the bytes include a zero, at which a plain literal would end. The
  // first byte is not valid UTF-8, so the value is shown as base64: FF 00 01 becomes "/wAB".
  writeFile(binary, std::string("\xff\x00\x01", 3));
  ok({"defaults", "write", "blob", "--data-file", binary.string()});
  EXPECT_EQ(json::parse(ok({"defaults", "read"}))["blob"], json::parse(R"({"base64":"/wAB"})"));

  ok({"defaults", "delete", "showQuoxel"});
  // With the stored false gone, settings() falls back to the default, true. "defaults read" shows
  // stored values only, so it fails for the same key.
  EXPECT_EQ(settings()["showQuoxel"], true);
  EXPECT_EQ(quoxel({"defaults", "read", "showQuoxel"}).exitCode, 1);
}

// Exit code 2 marks a command line that is wrong in itself, as against 1 for a request that is
// refused or fails. Among the cases are a path that is not valid UTF-8, both script options at
// once, and shells given as relative paths; a bare program name such as "sh" is accepted
// elsewhere.
TEST_F(SettingsCommandsTest, UsageErrorsExitTwoWithOneLine) {
  // Without any command the program shows the overview (overview_command_test.cc).
  const std::vector<std::vector<std::string>> cases = {
      {"overview", "extra"},
      {"no-such-command"},
      {"folders", "add"},
      {"folders", "frobnicate", "x"},
      {"folders", "list", "--no-such-option"},
      {"actions", "add-script", "N", "--shell", "/bin/sh"},
      {"actions", "add-script", "N", "--shell", "/bin/sh", "--script", "a", "--script-file", "f"},
      {"actions", "add-app", "/opt/\xff.app"},
      {"actions", "add-script", "N", "--shell", "bin/sh", "--script", "true"},
      {"actions", "add-script", "N", "--shell", "./sh", "--script", "true"},
      {"defaults", "write", "k"},
      {"defaults", "write", "k", "--bool", "yes"},
      {"defaults", "write", "k", "--json", "{"},
      {"notify"},
      {"--bundle"},
  };
  for (const auto& args : cases) {
    ProcessResult result = quoxel(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.err.rfind("quoxel: ", 0) == 0 || result.err.rfind("usage: ", 0) == 0, true)
        << result.err;
  }
  // Checked once after the loop: if a single case had stored something, the file would exist.
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(SettingsCommandsTest, EveryChangeOfASettingIsAnnounced) {
  PrivateBus bus(folder_.path().string());
  if (!bus.started()) GTEST_SKIP() << "dbus-daemon cannot be started here";
  std::unique_ptr<DistributedNotificationCenter> center = makeDbusNotificationCenter();
  // Guards heard, which the subscription callbacks change while the test waits on the condition
  // variable.
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, int> heard;
  std::vector<std::unique_ptr<Subscription>> subscriptions;
  for (const char* name : {"FolderDidUpdate", "ActionDidUpdate"}) {
    // The callback copies the name pointer, since it runs after this loop iteration has ended, but
    // refers to heard, mutex and changed, which must outlive the subscription.
    auto subscribed = center->subscribe(name,
                                        [&, name] {
                                          std::lock_guard lock(mutex);
                                          ++heard[name];
                                          changed.notify_all();
                                        },
                                        {});
    ASSERT_TRUE(subscribed.ok()) << subscribed.status().message();
    // Without this wait, a command could post before the subscription is in place and its
    // announcement would be missed.
    ASSERT_TRUE(subscribed.value()->waitUntilListening(std::chrono::seconds(20)));
    subscriptions.push_back(std::move(subscribed.value()));
  }
  std::vector<std::string> onTheBus = environment();
  // Replaces the last entry, the address without a bus, with that of the private bus.
  onTheBus.back() = "DBUS_SESSION_BUS_ADDRESS=" + bus.address();
  makeFolder("w");
  // The counts are running totals, not per step. Writing the folder list through "defaults" raises
  // both, from 2 to 3 and from 3 to 4, while "folders add" raises only the first. Deleting
  // showQuoxel is announced although it was never stored.
  const struct {
    std::vector<std::string> args;
    int folders;  // FolderDidUpdate heard so far
    int actions;  // ActionDidUpdate heard so far
  } steps[] = {
      {{"folders", "add", "w"}, 1, 0},
      {{"folders", "disable", "w"}, 2, 0},
      {{"actions", "add-script", "S", "--shell", "/bin/sh", "--script", "true"}, 2, 1},
      {{"defaults", "write", "collapseContextMenu", "--bool", "true"}, 2, 2},
      {{"defaults", "delete", "showQuoxel"}, 2, 3},
      {{"defaults", "write", "folders", "--json", "[]"}, 3, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.args));
    ProcessResult result = runQuoxel(step.args, onTheBus, home());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if (step.args[1] == "add-script") {
      // The first script action installs the runner script, and says so.
      EXPECT_TRUE(result.err.starts_with("quoxel: Installed the runner script")) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
    std::unique_lock lock(mutex);
    // Waits for equality, so one announcement too many fails as well as a missing one. An extra
    // one that arrives after this check is caught by the next step, because the totals never go
    // down.
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] {
                                   return heard["FolderDidUpdate"] == step.folders &&
                                          heard["ActionDidUpdate"] == step.actions;
                                 }))
        << heard["FolderDidUpdate"] << " " << heard["ActionDidUpdate"];
  }
  // Ends the callbacks while the variables they refer to still exist. If an ASSERT returns early,
  // the declaration order does the same: subscriptions is declared after them and destroyed first.
  subscriptions.clear();
}

// Posting is all that notify does, so a missing bus is a failure here, whereas an edit on the same
// environment succeeds with a warning.
TEST_F(SettingsCommandsTest, NotifyWithoutSessionBusFails) {
  ProcessResult result = quoxel({"notify", "FolderDidUpdate"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("quoxel: cannot post FolderDidUpdate", 0), 0u) << result.err;
}

}  // namespace
}  // namespace quoxel
