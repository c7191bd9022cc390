// Each format's keys and what they become, command lines and the scripts made of them; the
// scripts are run by a real /bin/sh on names a shell or a splitter would break.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/tests/temp_folder.h"
#include "importers/found_action.h"

// Feeds short action files, and a few samples from disk, to the Nemo, Thunar, KDE and FMA readers
// and compares the resulting records, refusals and notes on dropped keys. Small wrappers supply
// the path and the context, so a test writes only the keys it is about. One test goes further and
// runs the generated scripts in a real shell, comparing what they print; the last one merges
// records into an existing list. The variable declared here is the C library's, handed to that
// shell as its environment, so it has to stand outside the namespace.
extern char** environ;

namespace quoxel {
namespace {

// "viewer" is an installed application, anything else is not.
std::optional<std::string> findViewer(const std::string& program) {
  // The answer decides the kind of record: "viewer %U" becomes an application action, while "gone
  // %F" becomes a script.
  if (program == "viewer") return std::string("/usr/share/applications/viewer.desktop");
  return std::nullopt;
}

// Only the application lookup is set. Tests that need accelerators, disabled names or hidden
// actions change their own copy.
ImportContext context() {
  ImportContext context;
  context.findApplication = findViewer;
  return context;
}

// The path matters: its last part becomes the record's id and is what the disabled list is
// compared with. Should the reader return nothing, at(0) throws instead of reading past the end.
FoundAction nemo(const std::string& keys, const ImportContext& with = context()) {
  std::vector<FoundAction> found = readNemoAction("/home/u/.local/share/nemo/actions/a.nemo_action",
                                                  "[Nemo Action]\n" + keys, with);
  EXPECT_EQ(found.size(), 1u);
  return found.at(0);
}

// The id 7-1 is fixed because the accelerator test refers to it as uca-action-7-1. The plain name
// is already there, so a test adds only translated ones.
std::string thunarFile(const std::string& inner) {
  return "<?xml version=\"1.0\"?><actions><action><name>T</name><unique-id>7-1</unique-id>" +
         inner + "</action></actions>";
}

// Expects exactly one result, as the wrapped text holds one action element.
FoundAction thunar(const std::string& inner, const ImportContext& with = context()) {
  std::vector<FoundAction> found =
      readThunarActions("/home/u/.config/Thunar/uca.xml", thunarFile(inner), with);
  EXPECT_EQ(found.size(), 1u);
  return found.at(0);
}

// Returns the whole list without checking its size: a service menu gives one result for each
// action it lists, including those that are refused.
std::vector<FoundAction> kde(const std::string& text, const ImportContext& with = context()) {
  return readKdeServiceMenu("/home/u/.local/share/kio/servicemenus/k.desktop", text, with);
}

// The stem of this path, "f", is the id the tests expect, alone or followed by a profile as in
// "f/p1".
std::vector<FoundAction> fma(const std::string& text) {
  return readFmaAction("/home/u/.local/share/file-manager/actions/f.desktop", text, context());
}

// Holds what Nemo requires except Exec, which each test adds. Both "any" values set no condition,
// so the outcome depends on the added keys.
const char kNemoBase[] = "Name=N\nSelection=any\nExtensions=any;\n";

TEST(NemoImportTest, KeysBecomeMembers) {
  // The values mix entries that can be kept with ones that cannot, within the same list: "IMG_*"
  // survives from Files, while "/abs" must turn up among the dropped notes.
  FoundAction found = nemo(
      "Name=_Open __it\nName[de]=Ö_ffnen\nComment=Tip\nExec=viewer --x %F\nIcon-Name=gimp\n"
      "Selection=notnone\nExtensions=pdf;JPG;\nMimetypes=image/*;\nFiles=IMG_*;!*.tmp;/abs;\n"
      "Dependencies=gimp;!other;\nConditions=desktop;exec <x>;\nUriScheme=sftp\n"
      "Terminal=true\nLocations=/tmp;!/tmp/x;~/Work;/p/*;relative;\n");
  ASSERT_TRUE(found.action) << found.whyNot;
  const ActionModel& a = *found.action;
  EXPECT_EQ(a.name, "Open _it");
  EXPECT_EQ(a.localizedNames.at("de"), "Öffnen");
  EXPECT_EQ(a.description, "Tip");
  EXPECT_EQ(a.iconName, "gimp");
  EXPECT_EQ(a.runIn, "terminal");
  EXPECT_EQ(a.arguments, "separate");
  // The lookup knows viewer, yet this line, with its option and Terminal=true, has to become a
  // script and not an application action.
  EXPECT_EQ(a.script, "exec viewer --x \"$@\"\n");
  ASSERT_TRUE(a.conditions);
  EXPECT_EQ(a.conditions->minItems, 1);
  // "notnone" sets a minimum only, so the maximum has to stay unset and not become some large
  // number.
  EXPECT_EQ(a.conditions->maxItems, std::nullopt);
  // The order is part of the check: first the patterns made from Extensions, in their written
  // case, then the globs of Files.
  EXPECT_EQ(a.conditions->patterns, (std::vector<std::string>{"*pdf", "*JPG", "IMG_*", "!*.tmp"}));
  EXPECT_EQ(a.conditions->mimeTypes, (std::vector<std::string>{"image/*"}));
  EXPECT_EQ(a.conditions->requiredPrograms, (std::vector<std::string>{"gimp"}));
  EXPECT_EQ(a.importedFrom->id, "a.nemo_action");
  // Printing the list as one string lets the loop look for fragments, whatever else a note says
  // around them.
  const std::string dropped = testing::PrintToString(found.dropped);
  for (const char* lost : {"/abs", "!other", "Conditions=desktop", "Conditions=exec <x>",
                           "UriScheme=sftp", "Locations"}) {
    EXPECT_NE(dropped.find(lost), std::string::npos) << lost << " in " << dropped;
  }
  // The plain folders come along, to be watched only on request.
  EXPECT_EQ(found.folders, (std::vector<std::string>{"/tmp", "~/Work"}));
}

TEST(NemoImportTest, SelectionExtensionsAndEnabledState) {
  // An empty min or max stands for a limit that must not be set, which is different from 0.
  struct Case {
    std::string keys;
    std::optional<std::int64_t> min, max;
    std::vector<std::string> mimeTypes, patterns;
  };
  // The capital "S" shows that the value is read without regard to case, and "whatever" that
  // unknown text counts as a single item. "none" sets a maximum but no minimum.
  const Case cases[] = {
      {"Selection=S\nExtensions=any;\n", 1, 1, {}, {}},
      {"Selection=m\nExtensions=dir;\n", 2, std::nullopt, {"inode/directory"}, {}},
      {"Selection=3\nExtensions=nodirs;\n", 3, 3, {"!inode/directory"}, {}},
      {"Selection=none\nExtensions=any;\n", std::nullopt, 1, {"inode/directory"}, {}},
      {"Selection=whatever\nExtensions=none;\n", 1, 1, {}, {"!*.*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    FoundAction found = nemo("Name=N\nExec=run %F\n" + c.keys);
    ASSERT_TRUE(found.action) << found.whyNot;
    // The record's conditions are optional; falling back to an empty set lets the comparisons run
    // in either case.
    ActionConditions conditions = found.action->conditions.value_or(ActionConditions());
    EXPECT_EQ(conditions.minItems, c.min);
    EXPECT_EQ(conditions.maxItems, c.max);
    EXPECT_EQ(conditions.mimeTypes, c.mimeTypes);
    EXPECT_EQ(conditions.patterns, c.patterns);
  }
  // A switched-off action is still imported, so the record exists and only its flag is false.
  EXPECT_FALSE(nemo(std::string(kNemoBase) + "Exec=run\nActive=false\n").action->isEnabled);
  ImportContext disabled = context();
  // Has to equal the file name in the path that nemo() passes, as the reader compares names
  // without their folder.
  disabled.nemoDisabled = {"a.nemo_action"};
  EXPECT_FALSE(nemo(std::string(kNemoBase) + "Exec=run\n", disabled).action->isEnabled);
  EXPECT_TRUE(nemo(std::string(kNemoBase) + "Exec=run\n").action->isEnabled);
}

TEST(NemoImportTest, WhatCannotBeImportedSaysWhy) {
  // Each case pairs some keys with a fragment of the expected reason. The missing keys and the
  // separator are refused by the Nemo reader itself; the faulty command lines are refused only
  // when the draft is finished.
  const std::pair<std::string, const char*> cases[] = {
      {"Name=N\nExec=run %F\n", "needs Name, Exec, Selection"},
      {std::string(kNemoBase) + "Exec=run %X\n", "%X"},
      {std::string(kNemoBase) + "Exec=run %F %U\n", "two different list codes"},
      {std::string(kNemoBase) + "Exec=run \"%F\n", "unbalanced quotes"},
      {std::string(kNemoBase) + "Exec=run --f=%F\n", "inside a word"},
      {std::string(kNemoBase) + "Exec=run %F\nSeparator=,\n", "Separator"},
      {std::string(kNemoBase) + "Exec=run %e\n", "%e"},
  };
  for (const auto& [keys, why] : cases) {
    FoundAction found = nemo(keys);
    EXPECT_FALSE(found.action) << keys;
    EXPECT_NE(found.whyNot.find(why), std::string::npos) << found.whyNot;
  }
}

TEST(NemoImportTest, ApplicationsAndScriptsInTheActionsFolder) {
  // The application path is what the lookup returned for the program, not the program's name.
  FoundAction app = nemo(std::string(kNemoBase) + "Exec=viewer %U\n");
  ASSERT_TRUE(app.action);
  EXPECT_EQ(app.action->actionType(), ActionType::application);
  EXPECT_EQ(app.action->applicationPath, "/usr/share/applications/viewer.desktop");
  EXPECT_EQ(app.action->name, "N");
  // Not installed: a script that finds it at run time.
  FoundAction missing = nemo(std::string(kNemoBase) + "Exec=gone %F\n");
  // "$@" in quotes hands over each path as one argument, and exec lets the program take the place
  // of the shell.
  EXPECT_EQ(missing.action->script, "exec gone \"$@\"\n");
  // <script> runs the file beside the action, whatever the folder's name holds.
  std::vector<FoundAction> local = readNemoAction(
      "/home/u/my actions/b.nemo_action",
      std::string("[Nemo Action]\n") + kNemoBase + "Exec=<run me.sh -q %F>\nIcon-Name=<i.png>\n",
      context());
  ASSERT_TRUE(local.at(0).action) << local.at(0).whyNot;
  // Only the folder is quoted. The shell joins the quoted part and the text right after it into
  // one word, so the program is "/home/u/my actions/run" and "me.sh" is its first argument.
  EXPECT_EQ(local.at(0).action->script, "exec '/home/u/my actions/'run me.sh -q \"$@\"\n");
  // The bracketed icon becomes a file in the action's own folder and is reported apart from the
  // record.
  EXPECT_EQ(local.at(0).iconFile, "/home/u/my actions/i.png");
}

TEST(ThunarImportTest, ElementsBecomeMembers) {
  ImportContext accels = context();
  // The first line is commented out with ";" and carries another shortcut for the same id, so
  // reading it by mistake would show up as <Alt>x. The third belongs to a different action and is
  // empty.
  accels.thunarAccels = thunarAccelerators(
      "; (gtk_accel_path \"<Actions>/ThunarActions/uca-action-7-1\" \"<Alt>x\")\n"
      "(gtk_accel_path \"<Actions>/ThunarActions/uca-action-7-1\" \"<Primary><Alt>g\")\n"
      "(gtk_accel_path \"<Actions>/ThunarActions/uca-action-9-9\" \"\")\n");
  FoundAction found = thunar(
      "<name xml:lang=\"de\">Dt</name><icon>/x/i.png</icon><submenu>A/B</submenu>"
      "<command>viewer %F</command><description>Tip</description>"
      "<description xml:lang=\"de\">Tipp</description><range>2-5</range>"
      "<patterns>*.png; *.JPG</patterns><image-files/><video-files/><startup-notify/>",
      accels);
  ASSERT_TRUE(found.action) << found.whyNot;
  const ActionModel& a = *found.action;
  EXPECT_EQ(a.actionType(), ActionType::application);
  EXPECT_EQ(a.name, "T");
  // The element with xml:lang is a translation and must not replace the plain name "T".
  EXPECT_EQ(a.localizedNames.at("de"), "Dt");
  EXPECT_EQ(a.submenu, "A/B");
  EXPECT_EQ(a.shortcut, "<Primary><Alt>g");
  EXPECT_EQ(a.description, "Tip");
  EXPECT_EQ(found.iconFile, "/x/i.png");
  // The range "2-5" gives both limits, each inclusive.
  EXPECT_EQ(a.conditions->minItems, 2);
  EXPECT_EQ(a.conditions->maxItems, 5);
  // The blank after the semicolon in "*.png; *.JPG" is not part of the second pattern.
  EXPECT_EQ(a.conditions->patterns, (std::vector<std::string>{"*.png", "*.JPG"}));
  // Each ticked kind adds its own type pattern, images before videos.
  EXPECT_EQ(a.conditions->mimeTypes, (std::vector<std::string>{"image/*", "video/*"}));
  EXPECT_EQ(a.importedFrom->id, "7-1");
}

TEST(ThunarImportTest, KindsCodesAndQuoting) {
  // No list code: Thunar shows it for one item only; every kind ticked: no type condition.
  FoundAction one = thunar(
      "<command>run '%n' \"%d\" %f $(basename %u)</command><directories/><audio-files/>"
      "<image-files/><text-files/><video-files/><other-files/>");
  ASSERT_TRUE(one.action) << one.whyNot;
  EXPECT_EQ(one.action->conditions->maxItems, 1);
  EXPECT_TRUE(one.action->conditions->mimeTypes.empty());
  // Shows one code in each quoting state. Inside single quotes the quote is closed, a
  // double-quoted variable is put in and the quote is opened again, as nothing expands within
  // single quotes. Inside double quotes the variable goes in as it is, and a bare code gets double
  // quotes of its own, also within $( ).
  EXPECT_NE(one.action->script.find(
                "run ''\"${quoxel_first_name}\"'' \"${quoxel_first_folder}\" \"${1}\" "
                "$(basename \"${quoxel_first_uri}\")\n"),
            std::string::npos)
      << one.action->script;
  // With no kind ticked the action is imported but switched off; it is not refused.
  FoundAction none = thunar("<command>run %F</command>");
  EXPECT_FALSE(none.action->isEnabled);
  // Ticking only the other files leaves the action enabled and without any condition.
  FoundAction others = thunar("<command>run %F</command><other-files/>");
  EXPECT_TRUE(others.action->isEnabled);
  EXPECT_FALSE(others.action->conditions);
  // The quote is never closed, so the line cannot be split reliably and is refused.
  EXPECT_FALSE(thunar("<command>run \"%F</command><directories/>").action);
  EXPECT_FALSE(thunar("<command>run \"%F\" %D</command><directories/>").action);
  // Positional parameters are the items' here, none in Thunar's shell.
  EXPECT_FALSE(thunar("<command>run %F \"$1\"</command><directories/>").action);
  // ${#} is the number of positional parameters, so it would count the items here; it is refused
  // just like "$1".
  EXPECT_FALSE(thunar("<command>echo ${#}</command><directories/>").action);
  // These look similar but are allowed: the outer shell does not expand $1 within single quotes,
  // and ${#HOME} is the length of a variable, not a count of parameters.
  EXPECT_TRUE(
      thunar("<command>sh -c 'echo $1' sh %f ${#HOME} $HOME</command><directories/>").action);
}

// Reads a file from the source tree, whose root comes in as a macro. A file that cannot be opened
// gives empty text, which the check reports by name.
std::string sample(const std::string& name) {
  std::ifstream in(QUOXEL_SOURCE_DIR "/importers/tests/data/" + name);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

TEST(KdeImportTest, TheShippedKonsoleServiceMenu) {
  std::vector<FoundAction> found = kde(sample("konsolerun.desktop"));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].action) << found[0].whyNot;
  const ActionModel& a = *found[0].action;
  EXPECT_EQ(a.name, "Run In Konsole");
  EXPECT_EQ(a.localizedNames.at("de"), "In Konsole ausführen");
  EXPECT_EQ(a.description, "Run within Konsole");
  EXPECT_EQ(a.iconName, "utilities-terminal");
  // Run once per item, so the script refers to its one path as ${1} and not to the whole list.
  EXPECT_EQ(a.arguments, "perItem");
  EXPECT_EQ(a.conditions->mimeTypes, (std::vector<std::string>{"application/x-executable"}));
  EXPECT_EQ(a.conditions->requiredPrograms, (std::vector<std::string>{"konsole"}));
  EXPECT_NE(a.script.find("exec konsole --hold -e \"${1}\"\n"), std::string::npos);
  EXPECT_EQ(a.importedFrom->id, "runInKonsole");
  // Compares the complete list, so any further key that starts to be dropped breaks the test.
  EXPECT_EQ(found[0].dropped, (std::vector<std::string>{"X-KDE-AuthorizeAction"}));
}

TEST(KdeImportTest, EntryKeysApplyToEveryActionOfTheFile) {
  ImportContext hidden = context();
  hidden.kdeHidden = kdeHiddenActions("[Show]\nsecond=false\nfirst=true\n");
  std::vector<FoundAction> found =
      kde("[Desktop Entry]\nType=Service\nMimeType=image/png;all/allfiles;\n"
          "ExcludeServiceTypes=image/gif;\nX-KDE-MinNumberOfUrls=2\nX-KDE-MaxNumberOfUrls=9\n"
          "X-KDE-Submenu=Pics\nX-KDE-Submenu[de]=Bilder\nX-KDE-Protocols=file,trash\n"
          "Actions=first;_SEPARATOR_;second;missing;\n\n[Desktop Action first]\nName=One\n"
          "Icon=/i.png\nExec=viewer %U\n\n[Desktop Action second]\nName=Two\n"
          "Exec=mogrify -resize 50%% \"%F\"\n",
          hidden);
  // The separator entry yields no result of its own, while the action without a group does: first,
  // second and missing make three.
  ASSERT_EQ(found.size(), 3u);
  ASSERT_TRUE(found[0].action) << found[0].whyNot;
  EXPECT_EQ(found[0].action->actionType(), ActionType::application);
  EXPECT_EQ(found[0].action->submenu, "Pics");
  // "all/allfiles" means files but not folders and so turns into "!inode/directory"; the excluded
  // type follows with the same "!" prefix.
  EXPECT_EQ(found[0].action->conditions->mimeTypes,
            (std::vector<std::string>{"image/png", "!inode/directory", "!image/gif"}));
  // Both limits stand in the entry group, yet they have to reach the single action.
  EXPECT_EQ(found[0].action->conditions->minItems, 2);
  EXPECT_EQ(found[0].action->conditions->maxItems, 9);
  EXPECT_EQ(found[0].iconFile, "/i.png");
  EXPECT_FALSE(found[0].action->separatorBefore);
  // A list code in quotes is still one argument per item in KIO.
  EXPECT_FALSE(found[1].action) << found[1].action->script;
  // An action that is listed but has no group is reported as refused, with the group's name in the
  // reason, and not silently left out.
  EXPECT_FALSE(found[2].action);
  EXPECT_NE(found[2].whyNot.find("Desktop Action missing"), std::string::npos);
  std::vector<FoundAction> fine =
      kde("[Desktop Entry]\nActions=a;_SEPARATOR_;b\nX-KDE-RequiredNumberOfUrls=2\nPath=/w d\n"
          "[Desktop Action a]\nName=A\nExec=run %%%F\n[Desktop Action b]\nName=B\nExec=run %F\n"
          "Terminal=true\n",
          hidden);
  ASSERT_EQ(fine.size(), 2u);
  // In "run %%%F" the first two signs make a literal percent, which leaves %F stuck to it.
  EXPECT_FALSE(fine[0].action);  // a list code inside a word
  ASSERT_TRUE(fine[1].action) << fine[1].whyNot;
  // The separator stands between a and b in the list, so it belongs to the action after it.
  EXPECT_TRUE(fine[1].action->separatorBefore.value_or(false));
  EXPECT_EQ(fine[1].action->runIn, "terminal");
  EXPECT_EQ(fine[1].action->conditions->minItems, 2);
  // The folder is quoted for its space, and "--" keeps a name that begins with a dash from being
  // read as an option. If cd fails, exit prevents the command from running in the wrong folder.
  EXPECT_EQ(fine[1].action->script, "cd -- '/w d' || exit\nexec run \"$@\"\n");
  // A pipe in Exec leads to a refusal, not to a script that contains it.
  EXPECT_FALSE(
      kde("[Desktop Entry]\nActions=a\n[Desktop Action a]\nName=A\nExec=a | b\n")[0].action);
}

// As caja-actions' own writer makes them: every text under the locale C only.
TEST(FmaImportTest, FilesWrittenByCajaActions) {
  std::vector<FoundAction> compress = fma(sample("fma-compress.desktop"));
  ASSERT_EQ(compress.size(), 1u);
  ASSERT_TRUE(compress[0].action) << compress[0].whyNot;
  const ActionModel& c = *compress[0].action;
  EXPECT_EQ(c.name, "Compress here");
  // Text under the locale C is the default text, not a translation, so no translations may remain.
  EXPECT_TRUE(c.localizedNames.empty());
  EXPECT_EQ(c.description, "Make an archive");
  EXPECT_EQ(c.iconName, "package-x-generic");
  EXPECT_EQ(c.arguments, "separate");
  EXPECT_NE(c.script.find("exec /usr/bin/file-roller --add \"$@\"\n"), std::string::npos);
  // A file with a single result takes its stem as the id; the profiles in the next test add theirs
  // after a slash.
  EXPECT_EQ(c.importedFrom->id, "f");
  std::vector<FoundAction> print = fma(sample("fma-print.desktop"));
  ASSERT_EQ(print.size(), 1u);
  ASSERT_TRUE(print[0].action) << print[0].whyNot;
  const ActionModel& p = *print[0].action;
  EXPECT_EQ(p.name, "Print first");
  EXPECT_EQ(p.arguments, "perItem");
  // The singular code gives ${1}, which fits running once per item.
  EXPECT_NE(p.script.find("exec lp -d office \"${1}\"\n"), std::string::npos);
  EXPECT_EQ(p.conditions->minItems, 1);
  EXPECT_EQ(p.conditions->maxItems, 1);
  EXPECT_EQ(p.conditions->patterns, (std::vector<std::string>{"*.pdf"}));
  EXPECT_EQ(p.conditions->mimeTypes, (std::vector<std::string>{"application/pdf"}));
  EXPECT_EQ(p.conditions->requiredPrograms, (std::vector<std::string>{"/usr/bin/lp"}));
  EXPECT_EQ(print[0].dropped, (std::vector<std::string>{"ShowIfRunning"}));
}

TEST(FmaImportTest, ProfilesMenusAndModes) {
  std::vector<FoundAction> found =
      fma("[Desktop Entry]\nType=Action\nName=F\nName[fr]=Éf\nTooltip=Tip\nIcon=gtk-x\n"
          "Enabled=false\nProfiles=p1;p2;p3;\n\n[X-Action-Profile p1]\nExec=run %b\n"
          "MimeTypes=all/allfiles;\nBasenames=*.txt;\nSelectionCount=>1\nTryExec=run\n"
          "ExecutionMode=DisplayOutput\nShowIfRunning=x\n\n[X-Action-Profile p2]\nExec=run %f %c\n"
          "SelectionCount=<3\nExecutionMode=Terminal\nFolders=/a;\n\n[X-Action-Profile p3]\n"
          "Exec=run %b %B\n");
  // One result per profile, in the order of Profiles, and a refused one keeps its place.
  ASSERT_EQ(found.size(), 3u);
  // %B, a list, in a command run once per item has no counterpart.
  EXPECT_NE(found[2].whyNot.find("once per item"), std::string::npos);
  ASSERT_TRUE(found[0].action) << found[0].whyNot;
  const ActionModel& first = *found[0].action;
  EXPECT_EQ(first.importedFrom->id, "f/p1");
  // Enabled, like the name and its translation, is a key of the entry and applies to its profiles.
  EXPECT_FALSE(first.isEnabled);
  EXPECT_EQ(first.runIn, "output");
  EXPECT_EQ(first.arguments, "perItem");  // the first code, %b, is singular
  // The bounds are strict, so they shift by one: ">1" becomes a minimum of 2, and "<3" in the
  // second profile a maximum of 2.
  EXPECT_EQ(first.conditions->minItems, 2);
  EXPECT_EQ(first.conditions->patterns, (std::vector<std::string>{"*.txt"}));
  EXPECT_EQ(first.conditions->mimeTypes, (std::vector<std::string>{"!inode/directory"}));
  EXPECT_EQ(first.conditions->requiredPrograms, (std::vector<std::string>{"run"}));
  EXPECT_EQ(first.localizedNames.at("fr"), "Éf");
  EXPECT_NE(testing::PrintToString(found[0].dropped).find("ShowIfRunning"), std::string::npos);
  // Folders belongs to the profile: only p2 names one, so the first result has none.
  EXPECT_TRUE(found[0].folders.empty());
  EXPECT_EQ(found[1].folders, (std::vector<std::string>{"/a"}));
  // Without Path it starts in the first item's folder, FileManager-Actions' %d.
  EXPECT_NE(first.script.find("cd -- \"$quoxel_first_folder\" || exit\n"
                              "exec run \"${quoxel_first_name}\"\n"),
            std::string::npos)
      << first.script;
  ASSERT_TRUE(found[1].action) << found[1].whyNot;
  EXPECT_EQ(found[1].action->runIn, "terminal");
  EXPECT_EQ(found[1].action->conditions->maxItems, 2);
  // The menus link by id: outer lists "inner", and inner lists "f", the id of the action file.
  std::vector<FmaMenu> menus = {
      *readFmaMenu("/m/outer.desktop", "[Desktop Entry]\nType=Menu\nName=Outer\nItemsList=inner"),
      *readFmaMenu("/m/inner.desktop", "[Desktop Entry]\nType=Menu\nName=In/ner\nItemsList=f;")};
  placeInFmaMenus(menus, found);
  // A slash separates the levels of a submenu, so the one inside the name "In/ner" is replaced by
  // a dash.
  EXPECT_EQ(found[1].action->submenu, "Outer/In-ner");
  // A file that describes an action is no menu, which the reader answers with an empty result.
  EXPECT_FALSE(readFmaMenu("/m/x.desktop", "[Desktop Entry]\nType=Action\nName=X\n"));
}

// Runs `script` as the runner runs one: /bin/sh SCRIPT_FILE ARGS..., in `folder`; its output.
std::string runScript(const TempFolder& folder, const std::string& script,
                      const std::vector<std::string>& args) {
  // Each call writes over the script of the one before, so scripts must run one after another.
  const std::string file = (folder.path() / "script.sh").string();
  writeFile(file, script);
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe; its copy of the read end is
  // closed, as it has no use for it.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // The shell takes the file as $0, so the items begin at $1, which the generated scripts rely on.
  std::vector<std::string> argv = {"/bin/sh", file};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // The pointers refer to the strings in argv, which therefore must not change until the spawn is
  // done. The list ends with a null pointer, as posix_spawn requires.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, pointers.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its write end before reading; while it stays open, read never reports
  // the end and the loop would hang.
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  // Reads to the end before waiting: a child with more output than the pipe holds would block, and
  // waiting first would never return.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST(ImportedScriptTest, ValuesReachTheProgramIntact) {
  TempFolder folder;
  // The script starts in the first item's folder, as Thunar's would.
  const std::string base = folder.path().string();
  // This folder must exist because the script changes into it. The items are not created, since
  // only their names are passed on.
  std::filesystem::create_directories(base + "/a b");
  std::filesystem::create_directories(base + "/x");
  // Each path holds something that careless quoting would change: a leading dash and $HOME, both
  // kinds of quotes with a percent sign and a hash, a line break, and a bare star.
  const std::vector<std::string> paths = {base + "/a b/-n $HOME.txt", base + "/é 100% \"q\" 'it'#",
                                          base + "/line\nbreak", base + "/x/*"};
  auto uri = [](const std::string& path) {
    // GLib allocates the text, so it is copied into a string before g_free releases it. The paths
    // are absolute, as the function demands.
    char* text = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string uri = text;
    g_free(text);
    return uri;
  };
  // The expected output is one bracketed value per item with nothing between them, because printf
  // repeats its format until its arguments are used up.
  std::string uris, names, folders;
  for (const std::string& path : paths) {
    uris += "[" + uri(path) + "]";
    names += "[" + path.substr(path.rfind('/') + 1) + "]";
    folders += "[" + path.substr(0, path.rfind('/')) + "]";
  }
  struct Case {
    std::string exec;
    std::string printed;
  };
  // Thunar's own "%%" keeps printf's "%s": an unknown code such as %s expands to nothing there.
  const Case cases[] = {
      {"printf [%%s] %U", uris},
      {"printf [%%s] %N", names},
      {"printf [%%s] %D", folders},
      {"printf [%%s] %F",
       "[" + paths[0] + "][" + paths[1] + "][" + paths[2] + "][" + paths[3] + "]"},
      {"printf [%%s] \"%u\" '%n' %d", "[" + uri(paths[0]) + "][-n $HOME.txt][" + base + "/a b]"},
      {"printf [%%s] %n", "[-n $HOME.txt]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    FoundAction found = thunar("<command>" + c.exec + "</command><other-files/>");
    ASSERT_TRUE(found.action) << found.whyNot;
    // The script is given the four paths even for singular codes such as %n, and has to pick the
    // first one itself.
    EXPECT_EQ(runScript(folder, found.action->script, paths), c.printed) << found.action->script;
  }
}

TEST(ImportMergeTest, ASecondImportUpdatesOrSkipsByItsSource) {
  // A handwritten action stands first in the list, to show that imports are added after it and do
  // not match it.
  std::vector<ActionModel> actions = {ActionModel({.name = "Mine", .script = "x", .shell = "sh"})};
  FoundAction found = nemo(std::string(kNemoBase) + "Exec=run %F\n");
  ASSERT_TRUE(found.action);
  EXPECT_EQ(mergeImported(actions, *found.action), ImportChange::added);
  // Reading the same text again builds a new record, which must still count as the same, unchanged
  // action.
  EXPECT_EQ(mergeImported(actions, *nemo(std::string(kNemoBase) + "Exec=run %F\n").action),
            ImportChange::unchanged);
  ActionModel changed = *nemo(std::string(kNemoBase) + "Exec=run -v %F\n").action;
  // The command differs, but the file and id are the same, so this is an update and not a second
  // action.
  EXPECT_EQ(mergeImported(actions, changed), ImportChange::updated);
  ASSERT_EQ(actions.size(), 2u);
  // The entry keeps the identity it got at the first import and takes over only the new content,
  // here the script.
  EXPECT_EQ(actions[1].uuid(), found.action->uuid());
  EXPECT_EQ(actions[1].script, changed.script);
}

}  // namespace
}  // namespace quoxel
