// `quoxel import` run as a real process in a throwaway home: the file managers' own shipped
// actions, a second import, and imported scripts run through the real runner on hostile names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_home_test.h"

namespace quoxel {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Each test writes source files below its home, runs the command through ok() or quoxel(), and
// judges the result from the printed report or from stored(). Dry runs must leave the store an
// empty array, while real imports are read back from it. One test reads the actions installed on
// the machine; the others bring their own files.
class ImportCommandTest : public CliHomeTest {
 protected:
  // Asks the command itself in a new process, so a test sees what was saved and not what the
  // import said it did. json::parse throws on any stray output.
  json stored() { return json::parse(ok({"actions", "list", "--json"})); }
};

// Matches on the end of the path; a leading slash in fileEnd keeps "/sample.nemo_action" from
// matching "/my-sample.nemo_action". With no id the first entry of the file wins. The result
// points into report, so report must outlive it, and it is null when nothing matches.
const json* foundFor(const json& report, const std::string& fileEnd, const std::string& id = "") {
  for (const json& found : report) {
    const std::string file = found["file"];
    if (file.ends_with(fileEnd) && (id.empty() || found["id"] == id)) return &found;
  }
  return nullptr;
}

// Depends on files the machine has installed, so it is skipped unless both file managers' actions
// are there.
TEST_F(ImportCommandTest, TheShippedActionsAreListedWithTheirMappingAndNothingChanges) {
  if (!fs::exists("/usr/share/nemo/actions") || !fs::exists("/etc/xdg/Thunar/uca.xml")) {
    GTEST_SKIP() << "Nemo and Thunar are not installed";
  }
  const json report = json::parse(ok({"import", "--system", "--dry-run", "--json"}));
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/nemo/actions")) {
    if (entry.path().extension() != ".nemo_action") continue;
    const json* found = foundFor(report, "/" + entry.path().filename().string());
    ASSERT_NE(found, nullptr) << entry.path();
    // The reason is read only when there is no action. The entry is const, where [] on a missing
    // key is undefined behaviour, so every entry has to carry both keys.
    EXPECT_TRUE((*found)["action"].is_object() || !(*found)["whyNot"].get<std::string>().empty());
  }
  // The Cinnamon workspace actions are off in Nemo too; their desktop condition has no
  // counterpart and is reported.
  if (const json* expo = foundFor(report, "/92_show-expo.nemo_action")) {
    EXPECT_EQ((*expo)["action"]["isEnabled"], false);
    EXPECT_NE((*expo)["dropped"].dump().find("Conditions=desktop"), std::string::npos);
  }
  // Two list codes in one line cannot both be "$@".
  if (const json* sample = foundFor(report, "/sample.nemo_action")) {
    EXPECT_TRUE((*sample)["action"].is_null());
    EXPECT_NE((*sample)["whyNot"].get<std::string>().find("list codes"), std::string::npos);
  }
  // No id is given, so this is the first entry of uca.xml and the checks below rely on that order.
  const json* terminal = foundFor(report, "/etc/xdg/Thunar/uca.xml");
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ((*terminal)["action"]["name"], "Open Terminal Here");
  // Its translated names come along; which languages it ships with differs between releases.
  const std::string uca = readFile("/etc/xdg/Thunar/uca.xml");
  // The match holds iterators into uca, which therefore has to be a named string that lives as
  // long.
  std::smatch translated;
  // The "re" delimiter is needed because the pattern itself contains a parenthesis followed by a
  // quote, which would end a plain raw string. Group 1 is the language and group 2 the name.
  ASSERT_TRUE(std::regex_search(uca, translated,
                                std::regex(R"re(<name xml:lang="([^"]+)">([^<]+)</name>)re")));
  // value() falls back to an empty object and then to "", so a missing translation fails the
  // comparison instead of throwing.
  EXPECT_EQ(
      (*terminal)["action"].value("localizedNames", json::object()).value(translated[1].str(), ""),
      translated[2].str());
  EXPECT_EQ((*terminal)["action"]["conditions"]["mimeTypes"], json::array({"inode/directory"}));
  EXPECT_EQ((*terminal)["action"]["conditions"]["maxItems"], 1);
  EXPECT_EQ((*terminal)["action"]["iconName"], "utilities-terminal");
  // What a user reads: every action found, under its file, with what it becomes or why not.
  const std::string text = ok({"import", "--system", "--dry-run"});
  for (const json& found : report) {
    const std::size_t file = text.find(found["file"].get<std::string>() + "\n");
    const std::size_t fileWithId = text.find(found["file"].get<std::string>() + " [");
    const std::string line = "\n  " + found["name"].get<std::string>() + ": ";
    // A heading is the file path followed by a newline or by " [". npos is the largest value, so
    // min() takes whichever form was found; if neither was, the search starts at npos and the
    // assertion below fails.
    const std::size_t item = text.find(line, std::min(file, fileWithId));
    ASSERT_NE(item, std::string::npos) << found.dump() << "\n" << text;
    // Fourteen characters are the length of "not imported: ", the longest of the three prefixes.
    const std::string mapping = text.substr(item + line.size(), 14);
    EXPECT_TRUE(mapping.starts_with("script (") || mapping.starts_with("application ") ||
                mapping.starts_with("not imported: "))
        << found["name"] << ": " << mapping;
  }
  EXPECT_EQ(stored(), json::array());
}

// The same file is imported three times: new, untouched, then with only its Name changed. The
// store must hold one action throughout.
TEST_F(ImportCommandTest, ASecondImportUpdatesInPlaceOrSkips) {
  const fs::path file = home() + "/data/nemo/actions/gimp.nemo_action";
  writeFile(file,
            "[Nemo Action]\nName=Open in GIMP\nExec=gimp-x --new %F\nSelection=notnone\n"
            "Mimetypes=image/*;\n");
  EXPECT_NE(ok({"import"}).find("added"), std::string::npos);
  const json first = stored();
  ASSERT_EQ(first.size(), 1u);
  // The origin is format, full path and id; for a Nemo action the id is the file name.
  EXPECT_EQ(first[0]["importedFrom"],
            (json{{"format", "nemo"}, {"file", file.string()}, {"id", "gimp.nemo_action"}}));
  EXPECT_NE(ok({"import"}).find("unchanged"), std::string::npos);
  writeFile(file,
            "[Nemo Action]\nName=GIMP\nExec=gimp-x --new %F\nSelection=notnone\n"
            "Mimetypes=image/*;\n");
  EXPECT_NE(ok({"import"}).find("updated"), std::string::npos);
  const json second = stored();
  ASSERT_EQ(second.size(), 1u);
  // The uuid has to survive an update, or anything that refers to the action by it would lose it.
  EXPECT_EQ(second[0]["uuid"], first[0]["uuid"]);
  EXPECT_EQ(second[0]["name"], "GIMP");
}

// Nemo keeps the actions switched off in its settings; KDE the hidden ones in kservicemenurc.
TEST_F(ImportCommandTest, ActionsSwitchedOffInTheFileManagerComeInSwitchedOff) {
  // With GLib's keyfile backend the settings are a plain file in the config folder, which the test
  // can write itself.
  gsettingsBackend_ = "keyfile";
  writeFile(home() + "/config/glib-2.0/settings/keyfile",
            "[org/nemo/plugins]\ndisabled-actions=['off.nemo_action']\n");
  // Both Nemo actions share these lines, so only the settings can explain why one comes in enabled
  // and the other not.
  const std::string keys = "Selection=any\nExtensions=any;\nExec=run %F\n";
  writeFile(home() + "/data/nemo/actions/off.nemo_action", "[Nemo Action]\nName=Off\n" + keys);
  writeFile(home() + "/data/nemo/actions/on.nemo_action", "[Nemo Action]\nName=On\n" + keys);
  // The key is the id from Actions=, not the displayed name K.
  writeFile(home() + "/config/kservicemenurc", "[Show]\nhideMe=false\n");
  writeFile(home() + "/data/kio/servicemenus/k.desktop",
            "[Desktop Entry]\nType=Service\nActions=hideMe;\n[Desktop Action hideMe]\nName=K\n"
            "Exec=run %F\n");
  ok({"import"});
  std::map<std::string, bool> enabled;
  for (const json& action : stored()) enabled[action["name"]] = action["isEnabled"];
  EXPECT_EQ(enabled, (std::map<std::string, bool>{{"K", false}, {"Off", false}, {"On", true}}));
}

TEST_F(ImportCommandTest, AnUnreadableOrHostileFileIsOneClearEntry) {
  writeFile(home() + "/bad/deep.xml", std::string(100000, '<'));
  writeFile(home() + "/bad/b.nemo_action", "[Nemo Action]\nName=\xff\xfe\n");
  // The double quote before %F is never closed, so the command line cannot be split.
  writeFile(home() + "/bad/c.nemo_action",
            "[Nemo Action]\nName=Q\nExec=echo \"%F\nSelection=s\nExtensions=any;\n");
  writeFile(home() + "/bad/huge.nemo_action",
            "[Nemo Action]\nName=" + std::string(5 * 1024 * 1024, 'x') + "\n");
  const json report = json::parse(ok({"import", "--dry-run", "--json", home() + "/bad"}));
  // One entry for each of the four files: a bad file neither vanishes nor stops the others from
  // being reported.
  ASSERT_EQ(report.size(), 4u);
  for (const json& found : report) {
    EXPECT_TRUE(found["action"].is_null()) << found.dump();
    EXPECT_FALSE(found["whyNot"].get<std::string>().empty());
  }
  EXPECT_NE(report.dump().find("larger than 4 MiB"), std::string::npos);
  // A path this test never wrote is a usage error, not an entry in a report.
  EXPECT_EQ(quoxel({"import", home() + "/notes.txt"}).exitCode, 2);
  EXPECT_EQ(stored(), json::array());
}

// Imported actions chosen through the real runner: the recording program gets the argument
// vector the original would give it, for names a shell or a splitter would break.
TEST_F(ImportCommandTest, ImportedScriptsHandTheProgramTheOriginalArguments) {
  const std::string recorder = home() + "/record.sh";
  const std::string record = home() + "/record";
  // Appends one line per run: the argument count, each argument in brackets, and the working
  // directory, as in "2|[a][b]|/dir". Appending is what makes several runs visible.
  writeFile(recorder,
            "#!/bin/sh\n{ printf '%s|' \"$#\"; for a do printf '[%s]' \"$a\"; done;"
            " printf '|%s\\n' \"$PWD\"; } >>'" +
                record + "'\n");
  fs::permissions(recorder, fs::perms::owner_all);
  const std::vector<std::string> names = {"-n two words.txt", "$HOME \"it's\" 100%.txt",
                                          "line\nbreak.txt"};
  for (const std::string& name : names) writeFile(work() + "/" + name, "");
  // Needed once only, since the reset in the loop deletes just the actions setting.
  ok({"folders", "add", work()});
  auto at = [&](const std::string& name) { return work() + "/" + name; };
  struct Case {
    const char* file;
    std::string text;
    std::string recorded;
  };
  const std::string all = "[" + at(names[0]) + "][" + at(names[1]) + "][" + at(names[2]) + "]";
  // In the first case --all and three paths make 4 arguments. In the second, "%f" and '%P' give
  // the first item's name and its folder. Thunar's line runs two commands, with "%%" becoming one
  // percent sign. KDE's %f takes a single file, so three items mean three runs and three lines.
  // The Nemo cases run in the home folder, the other two in the folder of the items.
  const Case cases[] = {
      {"data/nemo/actions/r.nemo_action",
       "[Nemo Action]\nName=R\nExec=" + recorder + " --all %F\nSelection=any\nExtensions=any;\n",
       "4|[--all]" + all + "|" + home() + "\n"},
      {"data/nemo/actions/r.nemo_action",
       "[Nemo Action]\nName=R\nExec=" + recorder + " \"%f\" '%P'\nSelection=any\nExtensions=any;\n",
       "2|[" + names[0] + "][" + work() + "]|" + home() + "\n"},
      {"config/Thunar/uca.xml",
       "<actions><action><name>R</name><unique-id>1-1</unique-id><command>" + recorder +
           " \"x %n\" %F &amp;&amp; " + recorder +
           " '%%'</command><patterns>*</patterns><other-files/><directories/><audio-files/>"
           "<image-files/><text-files/><video-files/></action></actions>",
       "4|[x " + names[0] + "]" + all + "|" + work() + "\n1|[%]|" + work() + "\n"},
      {"data/kio/servicemenus/r.desktop",
       "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=r;\n\n[Desktop Action r]\n"
       "Name=R\nExec=" +
           recorder + " \"--file=%f\"\n",
       "1|[--file=" + at(names[0]) + "]|" + work() + "\n1|[--file=" + at(names[1]) + "]|" + work() +
           "\n1|[--file=" + at(names[2]) + "]|" + work() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this the previous case's action would still be stored, and both the count of 1 and
    // index 0 below would be wrong. The source files go too, or they would be imported again.
    ok({"defaults", "delete", "actions"});
    fs::remove_all(home() + "/data/nemo");
    fs::remove_all(home() + "/config/Thunar");
    fs::remove_all(home() + "/data/kio");
    // The recorder appends, so old lines would mix with this case's. Removing a file that is not
    // there is no error.
    fs::remove(record);
    writeFile(home() + "/" + c.file, c.text);
    ok({"import"});
    ASSERT_EQ(stored().size(), 1u) << ok({"import", "--dry-run"});
    std::vector<std::string> args = {"menu", "--choose", "0"};
    for (const std::string& name : names) args.insert(args.end(), {"--select", at(name)});
    ProcessResult chosen = quoxel(args);
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err << chosen.out;
    // Read without waiting: the programs must have finished by the time the command returns.
    EXPECT_EQ(readFile(record), c.recorded) << stored().dump(1);
  }
}

}  // namespace
}  // namespace quoxel
