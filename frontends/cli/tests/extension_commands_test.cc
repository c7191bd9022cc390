// The extension side of the quoxel command (menu, toolbar, watch), run as real processes in a
// throwaway home, as the extension bundle of the build tree.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_home_test.h"
#include "platform/tests/private_bus.h"

namespace quoxel {
namespace {

using nlohmann::json;

// `quoxel watch` running in the background, its standard output read line by line.
class WatchProcess {
 public:
  // Starts the command with the given environment plus the caller's PATH. If the pipe cannot be
  // made, pid_ stays 0 and out_ stays -1, the two values the destructor takes to mean that there
  // is nothing to kill or close.
  explicit WatchProcess(const std::vector<std::string>& environment) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    std::vector<std::string> variables = environment;
    variables.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    // envp holds pointers into the strings of variables, so variables must be complete before this
    // loop: a later push_back could move the strings and leave the pointers dangling. The null
    // pointer at the end is what execve takes as the end of the list.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = QUOXEL_CLI_PATH;
    std::string command = "watch";
    char* argv[] = {program.data(), command.data(), nullptr};
    // Everything that allocates is done before the fork, so that the child makes nothing but plain
    // system calls until execve replaces it. Status 127 is the shell's own convention for a
    // program that could not be run, and _exit keeps the child from running the test program's
    // exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeEnds[1], 1);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent has given up its copy of the write end by now. If it kept it, read would not
    // report end of output after the child died, and nextLine would sit out its full wait.
    out_ = pipeEnds[0];
  }
  ~WatchProcess() {
    // This covers a test that ends early, for example on a failed ASSERT. After stop() pid_ is 0,
    // so a process that was already collected is not signalled again. The waitpid keeps the killed
    // child from staying behind as a zombie.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // The next line of output, or nullopt after 20 seconds without one.
  std::optional<std::string> nextLine() {
    // The deadline is set once for the whole call, so output that trickles in without a newline
    // does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
      // The buffer is searched before the pipe is touched, because one read can bring several
      // lines. With "a\nb\n" in the buffer this call returns "a" and leaves "b\n", which the next
      // call returns without waiting.
      if (std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{out_, POLLIN, 0};
      // The remaining time is tested first because poll takes a negative timeout as a wait without
      // end. A result of 0 from poll is the timeout and -1 an error, and both count as no line.
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      char chunk[4096];
      const ssize_t got = ::read(out_, chunk, sizeof chunk);
      // Zero means that the write end is closed, so no further line can come. A last piece of text
      // without a newline stays in the buffer and is not returned as a line.
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Sends SIGTERM and returns the exit code (-1 when it did not exit normally).
  int stop() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool exited = ::waitpid(pid_, &status, 0) == pid_;
    // Cleared so that the destructor does not signal or wait for a process that has already been
    // collected, whose number the system may have given to another one.
    pid_ = 0;
    // A process killed by the signal itself fails WIFEXITED and gives -1. A result of 0 therefore
    // shows that the command caught SIGTERM and ended in its own way.
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  // Descriptor 0 is a valid one, so -1 stands for no pipe.
  int out_ = -1;
  std::string buffer_;
};

// Adds nothing to the shared home, but gives these tests a suite name of their own and the
// fixtures below a common base.
class ExtensionCommandsTest : public CliHomeTest {};

// Builds the JSON expected for one menu item with every member present, since the tests compare
// whole documents and a missing or additional member fails them. A null command stands for an item
// that merely opens a submenu; the caller then replaces the null submenu.
json item(const std::string& title, const char* command, const std::string& key, int tag,
          json image) {
  return json{{"title", title},       {"command", command ? json(command) : json(nullptr)},
              {"keyEquivalent", key}, {"description", nullptr},
              {"tag", tag},           {"image", std::move(image)},
              {"submenu", nullptr},   {"isSeparatorItem", false}};
}

// Takes one pair of actions through four menus: inside a watched folder, outside of it, collapsed,
// and the toolbar's. The expected documents are put together from the same items, so the
// differences between the menus are just those written out here.
TEST_F(ExtensionCommandsTest, MenuJsonInsideOutsideAndCollapsed) {
  ok({"folders", "add", work()});
  ok({"actions", "add-script", "Echo", "--shell", "/bin/sh", "--script", "echo \"$@\""});
  ok({"actions", "add-script", "Icon", "--shell", "/bin/sh", "--script", "true", "--icon",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one path, joined on purpose.
      QUOXEL_SOURCE_DIR "/resources/images/AppIcon.svg"});

  // The key is the tag plus one: Echo has tag 0 and key "1", Icon has tag 1 and key "2". The
  // closing item that opens the settings has no key, and its tag is 0 as well.
  const json echo = item("Echo", "openScript", "1", 0, {{"name", "TerminalIcon"}});
  // An action with an icon of its own is listed with the size of its image, where one without has
  // the name of a built-in image.
  const json icon = item("Icon", "openScript", "2", 1, {{"width", 16}, {"height", 16}});
  const json config = item("Quoxel", "presentConfig", "", 0, {{"name", "MenuIcon"}});
  const json top = {{"title", "Quoxel"}, {"showsStateColumn", false}};

  json inside = top;
  inside["items"] = json::array({echo, icon, config});
  // One selected path is relative and the other absolute, and both have to be recognized as lying
  // in the watched folder. Neither file is created by this test.
  EXPECT_EQ(json::parse(ok({"menu", "--select", "Work/a", "--select", work() + "/b", "--json"})),
            inside);

  // Where no watched folder covers the target, the actions give way to an offer to watch that
  // folder, named by its last component. The settings item stays.
  json outside = top;
  outside["items"] = json::array(
      {item("Watch \u201cWork\u201d with Quoxel", "addFolder", "", 0, {{"name", "AddFolderIcon"}}),
       config});
  ok({"folders", "remove", work()});
  EXPECT_EQ(json::parse(ok({"menu", "--kind", "1", "--target", work(), "--json"})), outside);
  ok({"folders", "add", work()});

  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});
  // Collapsing moves the whole menu under one parent item. The parent takes over the title and
  // image of the settings item, and the settings item itself is renamed to "..." inside the
  // submenu.
  json submenu = {{"title", ""}, {"showsStateColumn", true}};
  json dots = config;
  dots["title"] = "...";
  submenu["items"] = json::array({echo, icon, dots});
  json parent = item("Quoxel", nullptr, "", 0, {{"name", "MenuIcon"}});
  parent["submenu"] = submenu;
  json collapsed = top;
  collapsed["items"] = json::array({parent});
  EXPECT_EQ(json::parse(ok({"menu", "--select", "Work/a", "--json"})), collapsed);
  // The toolbar's menu never collapses.
  EXPECT_EQ(json::parse(ok({"menu", "--kind", "3", "--select", "Work/a", "--json"})), inside);

  // There is no such kind, and exit code 2 is what the command gives for arguments it cannot
  // accept.
  EXPECT_EQ(quoxel({"menu", "--kind", "4"}).exitCode, 2);
}

TEST_F(ExtensionCommandsTest, ToolbarJson) {
  // Both sides are parsed, so the order of members and the spacing of the output do not matter.
  // The two raw strings are joined by the compiler into one document.
  EXPECT_EQ(json::parse(ok({"toolbar", "--json"})),
            json::parse(R"({"name":"Quoxel","toolTip":"Quoxel, a handy Finder button for third )"
                        R"(part apps.","image":{"name":"QuoxelIcon","template":true}})"));
}

// Follows one running watch through additions, a bus that goes away and comes back, and a final
// SIGTERM. Each expected line is read before the next change is made, so a set that is printed
// twice or skipped shows up as a wrong line at the next read.
TEST_F(ExtensionCommandsTest, WatchPrintsEachNewWatchedSetAndOutlivesABusRestart) {
  PrivateBus bus((folder_.path() / "run").string());
  ASSERT_TRUE(bus.started()) << "dbus-daemon did not start";
  // Set before the first command and before the watch takes its environment, so that both sides of
  // the conversation use the private bus of this test.
  busAddress_ = bus.address();
  ok({"folders", "add", work()});

  WatchProcess watch(environment());
  // The first line comes without any change having been made since the start: the watch begins by
  // printing the set as it stands.
  EXPECT_EQ(watch.nextLine(), json::array({work()}).dump());
  std::filesystem::create_directories(folder_.path() / "More");
  ok({"folders", "add", home() + "/More"});
  // The line holds the complete set and not just the addition. More comes before Work although it
  // was added later, so the order is not that of adding.
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More", work()}).dump());

  // A change made while the bus is away is picked up once it is back, and later ones are heard.
  bus.stop();
  // Run with quoxel() so that the exit code can be checked here: the change has to succeed
  // although nobody can be told of it.
  ProcessResult unannounced = quoxel({"folders", "disable", work()});
  EXPECT_EQ(unannounced.exitCode, 0) << unannounced.err;
  ASSERT_TRUE(bus.start());
  // No command has run since the bus came back, so this line can come only from the watch looking
  // at the stored folders again by itself. A disabled folder is absent from the set, although it
  // was not removed.
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More"}).dump());
  // This change is announced over the restarted bus. Its line shows that the watch has subscribed
  // anew and did not merely read the folders once.
  ok({"folders", "enable", work()});
  EXPECT_EQ(watch.nextLine(), json::array({home() + "/More", work()}).dump());
  EXPECT_EQ(watch.stop(), 0);
}

// A bus that accepts connections and never answers holds up no command: menus do not wait for
// it, and a change is saved with a warning once the post gave up.
TEST_F(ExtensionCommandsTest, ASilentBusHoldsUpNoCommand) {
  // Listens in place of a bus, so that connecting succeeds and what fails is the wait for an
  // answer. A missing socket would fail at once and would not exercise the time limit.
  SilentSocket silent(home() + "/run/silent");
  ASSERT_TRUE(silent.listening());
  busAddress_ = "unix:path=" + home() + "/run/silent";
  ProcessResult added = quoxel({"folders", "add", work()});
  EXPECT_EQ(added.exitCode, 0);
  // The warning on standard error goes together with exit code 0: the failed announcement is
  // reported without making the change itself a failure.
  EXPECT_NE(added.err.find("FolderDidUpdate could not be posted: cannot connect to the D-Bus "
                           "session bus: the D-Bus session bus did not answer within 1 s"),
            std::string::npos)
      << added.err;
  // Reads the folder back through a second command, which shows that the change was stored and not
  // just reported as done.
  EXPECT_NE(ok({"folders", "list"}).find(work()), std::string::npos);

  // The extension gives the bus five seconds in the background; the menu is out long before.
  ProcessResult menu = quoxel({"--verbose", "menu", "--target", work()});
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_FALSE(menu.out.empty());
  EXPECT_EQ(menu.err.find("FolderDidUpdate"), std::string::npos) << menu.err;
}

}  // namespace
}  // namespace quoxel

namespace quoxel {
namespace {

// Items in order: "Title:KEY" for an item with a key, "Title" for one without, a submenu as
// "Title{...}", a separator as "-".
std::string shape(const json& menu) {
  // Reduces a menu to titles, keys, order and nesting, and leaves out commands, tags and images.
  // Items A with key 1, a separator and B with key 2 give "A:1 - B:2"; placed in a submenu T they
  // give "T{A:1 - B:2}".
  std::string out;
  for (const json& item : menu["items"]) {
    if (!out.empty()) out += " ";
    // Handled before the other members are read, so a separator adds nothing but its dash,
    // whatever title or key it carries.
    if (item["isSeparatorItem"]) {
      out += "-";
      continue;
    }
    out += item["title"].get<std::string>();
    if (const std::string key = item["keyEquivalent"]; !key.empty()) out += ":" + key;
    // The submenu has an items array of its own, so the same function handles it to any depth.
    if (!item["submenu"].is_null()) out += "{" + shape(item["submenu"]) + "}";
  }
  return out;
}

// Prepares a watched folder with files of several types and the helpers that add an action and
// compare the resulting menu. The tests of the conditions, of submenus and of the looks of items
// build on it.
class ActionFitTest : public ExtensionCommandsTest {
 protected:
  // The files are all empty, so their content gives no hint of a type and the name has to decide.
  // The mixed upper and lower case is there for the cases that must ignore it.
  ActionFitTest() {
    for (const char* file : {"a.png", "b.JPG", "c.gif", "notes.txt", "run.sh", "IMG_01.jpg"}) {
      writeFile(folder_.path() / "Work" / file, "");
    }
    std::filesystem::create_directories(folder_.path() / "Work/sub");
    // A folder whose name ends like an image, for the case where the kind of the item has to win
    // over its name.
    std::filesystem::create_directories(folder_.path() / "Work/album.png");
    ok({"folders", "add", work()});
  }

  // The script is just "true", because these actions are looked at in the menu and not run. The
  // options follow the fixed arguments and carry whatever a test is about.
  void addScript(const std::string& name, std::vector<std::string> options) {
    std::vector<std::string> args = {"actions", "add-script", name,  "--shell",
                                     "/bin/sh", "--script",   "true"};
    args.insert(args.end(), options.begin(), options.end());
    ok(args);
  }

  struct Refused {
    std::vector<std::string> options;
    const char* says;  // part of the one line on stderr
  };
  // `actions edit ACTION` with each of `refusals` exits 2 and says why.
  void expectEditsRefused(const std::string& action, const std::vector<Refused>& refusals) {
    // Each refusal starts from the same stored action. The callers check that action again
    // afterwards, to be sure that no edit was half applied.
    for (const Refused& refused : refusals) {
      std::vector<std::string> args = {"actions", "edit", action};
      args.insert(args.end(), refused.options.begin(), refused.options.end());
      ProcessResult result = quoxel(args);
      // 2 stands for arguments that are wrong in themselves. A well-formed request that is turned
      // down for another reason ends with 1, as other tests here show.
      EXPECT_EQ(result.exitCode, 2) << refused.says;
      EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
    }
  }

  // The menu's shape for `selection` (paths in Work); none: the background of Work.
  std::string menuShape(const std::vector<std::string>& selection, const char* kind = "items") {
    std::vector<std::string> args = {"menu", "--json", "--kind", kind};
    for (const std::string& item : selection) {
      args.insert(args.end(), {"--select", work() + "/" + item});
    }
    // Without a selection the folder itself is passed as the target, and it is then the one thing
    // that the conditions are tested against.
    if (selection.empty()) args.insert(args.end(), {"--target", work()});
    return shape(json::parse(ok(args)));
  }
};

TEST_F(ActionFitTest, EachConditionDecidesWhetherTheActionShows) {
  using Items = std::vector<std::string>;
  // One action with the given options, one selection, and whether the action is then in the menu.
  // The kind comes last and has a default, so that most rows can leave it out.
  struct Case {
    const char* label;
    std::vector<std::string> options;
    Items selection;  // none: the menu of the folder's background
    bool shows;
    const char* kind = "items";
  };
  const Case cases[] = {
      {"type of a file", {"--mime", "image/*"}, {"a.png"}, true},
      {"type of another file", {"--mime", "image/*"}, {"notes.txt"}, false},
      {"every item must fit", {"--mime", "image/*"}, {"a.png", "notes.txt"}, false},
      {"each of the types given",
       {"--mime", "image/png", "--mime", "text/plain"},
       {"a.png", "notes.txt"},
       true},
      {"a subtype (a shell script is text)", {"--mime", "text/plain"}, {"run.sh"}, true},
      {"a type from a name in upper case", {"--mime", "image/jpeg"}, {"b.JPG"}, true},
      {"excluded type", {"--mime", "image/*", "--mime", "!image/gif"}, {"c.gif"}, false},
      {"beside the excluded type", {"--mime", "image/*", "--mime", "!image/gif"}, {"a.png"}, true},
      {"only an exclusion", {"--mime", "!image/*"}, {"notes.txt"}, true},
      {"a folder", {"--mime", "inode/directory"}, {"sub"}, true},
      {"a file is no folder", {"--mime", "inode/directory"}, {"a.png"}, false},
      {"a folder named like an image", {"--mime", "image/*"}, {"album.png"}, false},
      {"the background is its folder", {"--mime", "inode/directory"}, {}, true},
      {"the background is no image", {"--mime", "image/*"}, {}, false},
      {"a missing item by its name", {"--mime", "image/png"}, {"gone.png"}, true},
      {"the toolbar's targets", {"--mime", "image/*"}, {"notes.txt"}, false, "toolbar"},
      {"pattern without regard to case", {"--pattern", "*.jpg"}, {"b.JPG"}, true},
      {"pattern on another name", {"--pattern", "*.jpg"}, {"a.png"}, false},
      {"either pattern", {"--pattern", "*.jpg", "--pattern", "*.png"}, {"a.png", "b.JPG"}, true},
      {"excluded pattern", {"--pattern", "!*.TXT"}, {"notes.txt"}, false},
      {"beside the excluded pattern", {"--pattern", "!*.txt"}, {"a.png"}, true},
      {"pattern and exclusion",
       {"--pattern", "img_*", "--pattern", "!*.png"},
       {"IMG_01.jpg"},
       true},
      {"pattern on the background's folder", {"--pattern", "Work"}, {}, true},
      {"too few", {"--min", "2"}, {"a.png"}, false},
      {"enough", {"--min", "2"}, {"a.png", "b.JPG"}, true},
      {"too many", {"--max", "1"}, {"a.png", "b.JPG"}, false},
      {"exactly one", {"--min", "1", "--max", "1"}, {"a.png"}, true},
      {"a program in PATH", {"--requires", "sh"}, {"a.png"}, true},
      {"a program not in PATH", {"--requires", "quoxel-no-such-program"}, {"a.png"}, false},
      {"a program by its path", {"--requires", "/bin/sh"}, {"a.png"}, true},
      {"a missing path", {"--requires", "/nonexistent/sh"}, {"a.png"}, false},
      {"every program",
       {"--requires", "sh", "--requires", "quoxel-no-such-program"},
       {"a.png"},
       false},
      {"all conditions at once",
       {"--mime", "image/*", "--pattern", "*.png", "--max", "1", "--requires", "sh"},
       {"a.png"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the action of the case before, so that Fit is the first and sole action and has key
    // 1. Left in place, the old actions would show up in the menu and push the key up.
    ok({"defaults", "delete", "actions"});
    addScript("Fit", c.options);
    // A hidden action leaves the settings item alone in the menu; it is not listed in a disabled
    // state.
    EXPECT_EQ(menuShape(c.selection, c.kind), c.shows ? "Fit:1 Quoxel" : "Quoxel");
  }
}

// Keys and tags stay those of the enabled actions when some are left out; a submenu stands
// where its first shown item would, collapsed or not; choosing goes down the submenus.
TEST_F(ActionFitTest, HiddenActionsKeepTheirKeysAndSubmenusGatherTheirItems) {
  // Stands in for an application: it writes down the arguments that it was opened with, so that
  // the test can see which item was chosen and on what.
  const std::filesystem::path recorder = folder_.path() / "record";
  const std::string opened = (folder_.path() / "opened").string();
  // The text goes to a second name first and is then renamed. The renaming is one step, so a test
  // waiting for the file cannot find it while it is still empty or half written.
  writeFile(recorder, "#!/bin/sh\nprintf '%s' \"$*\" > '" + opened + ".part' && mv '" + opened +
                          ".part' '" + opened + "'\n");
  // The file is started as a program by its path, which needs the execute permission.
  std::filesystem::permissions(recorder, std::filesystem::perms(0755));
  // The numbers follow the order of adding: Plain 1, Images only 2, Hidden 3, Zip 4, Open 5, Texts
  // 6 and Last 7. The expectations below rely on this order, so an action added in between shifts
  // all keys after it.
  addScript("Plain", {});
  addScript("Images only", {"--mime", "image/*"});
  addScript("Hidden", {"--mime", "image/*", "--submenu", "Tools"});
  addScript("Zip", {"--submenu", "Tools"});
  ok({"actions", "add-app", recorder.string(), "--name", "Open", "--submenu", "Tools/More",
      "--description", "Opens it"});
  addScript("Texts", {"--submenu", "Tools", "--pattern", "*.txt"});
  // A disabled action takes no number, which is why Last has key 7 and not 8.
  ok({"actions", "add-script", "Off", "--shell", "/bin/sh", "--script", "true"});
  ok({"actions", "disable", "Off"});
  addScript("Last", {"--mime", "image/*"});

  // On a text file the three image actions drop out, Hidden among them, so Tools stands in the
  // place of Zip. On the image Hidden is shown and Tools takes its place right after "Images
  // only". Zip has key 4 in both menus.
  EXPECT_EQ(menuShape({"notes.txt"}), "Plain:1 Tools{Zip:4 More{Open:5} Texts:6} Quoxel");
  EXPECT_EQ(menuShape({"a.png"}),
            "Plain:1 Images only:2 Tools{Hidden:3 Zip:4 More{Open:5}} Last:7 Quoxel");
  // The folder of the background is the target: no image, no text.
  EXPECT_EQ(menuShape({}, "background"), "Plain:1 Tools{Zip:4 More{Open:5}} Quoxel");

  const json menu = json::parse(ok({"menu", "--json", "--select", work() + "/notes.txt"}));
  // Goes to Tools, then More, then Open, by the positions 1, 1 and 0 in the menu as shown. The
  // same three numbers make up the path given to --choose below.
  const json& open = menu["items"][1]["submenu"]["items"][1]["submenu"]["items"][0];
  EXPECT_EQ(open["title"], "Open");
  // The tag counts the enabled actions from zero, so the item with key 5 has tag 4, whatever its
  // position in the submenu.
  EXPECT_EQ(open["tag"], 4);
  EXPECT_EQ(open["description"], "Opens it");
  EXPECT_EQ(menu["items"][1]["command"], nullptr);
  ok({"menu", "--select", work() + "/notes.txt", "--choose", "1/1/0"});
  EXPECT_EQ(awaitFile(opened), work() + "/notes.txt");
  // More holds a single item, so position 1 does not exist there. The arguments are well formed,
  // hence exit code 1 and not 2.
  EXPECT_EQ(quoxel({"menu", "--select", work() + "/notes.txt", "--choose", "1/1/1"}).exitCode, 1);

  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});
  EXPECT_EQ(menuShape({"notes.txt"}), "Quoxel{Plain:1 Tools{Zip:4 More{Open:5} Texts:6} ...}");
  // Without this the file left by the first choice would satisfy the wait below at once, and the
  // second choice would go untested.
  std::filesystem::remove(opened);
  // The path has one more step than before: the leading 0 goes through the Quoxel item that now
  // holds the whole menu.
  ok({"menu", "--select", work() + "/notes.txt", "--choose", "0/1/1/0"});
  EXPECT_EQ(awaitFile(opened), work() + "/notes.txt");
  // The toolbar's menu is not collapsed, and holds the same submenus.
  EXPECT_EQ(menuShape({"notes.txt"}, "toolbar"),
            "Plain:1 Tools{Zip:4 More{Open:5} Texts:6} Quoxel");
}

TEST_F(ActionFitTest, TheCommandSetsListsAndClearsEachMember) {
  addScript("Fit", {"--mime", "image/*", "--mime", "!image/gif", "--pattern", "*.png", "--min", "1",
                    "--max", "3", "--requires", "sh", "--submenu", "Images/Convert",
                    "--description", "To JPEG", "--shortcut", "<Control><Alt>j"});
  // Reads the first action back through the listing each time it is called, so that every check
  // sees what was stored and not what a command said about it.
  auto stored = [this] { return json::parse(ok({"actions", "list", "--json"}))[0]; };
  json fit = stored();
  EXPECT_EQ(fit["conditions"], json::parse(R"({"mimeTypes":["image/*","!image/gif"],)"
                                           R"("patterns":["*.png"],"minItems":1,"maxItems":3,)"
                                           R"("requires":["sh"]})"));
  EXPECT_EQ(fit["submenu"], "Images/Convert");
  EXPECT_EQ(fit["description"], "To JPEG");
  EXPECT_EQ(fit["shortcut"], "<Control><Alt>j");

  // An edit changes what it names and keeps the rest; --clear-conditions goes first.
  ok({"actions", "edit", "Fit", "--pattern", "*.jpg", "--clear-description"});
  fit = stored();
  // The new pattern replaces the old list and is not added to it: "*.png" is gone.
  EXPECT_EQ(fit["conditions"]["patterns"], json::array({"*.jpg"}));
  EXPECT_EQ(fit["conditions"]["maxItems"], 3);
  // Clearing takes the member out of the record; it does not leave an empty text or a null behind.
  EXPECT_FALSE(fit.contains("description"));
  ok({"actions", "edit", "Fit", "--clear-conditions", "--max", "2", "--clear-submenu"});
  fit = stored();
  // Of the five conditions just the new maximum is left, which shows that the clearing ran before
  // the new value was set. The other way round would have left none.
  EXPECT_EQ(fit["conditions"], json::parse(R"({"maxItems":2})"));
  EXPECT_FALSE(fit.contains("submenu"));
  ok({"actions", "edit", "Fit", "--shortcut", "F8"});
  // A function key is accepted alone, whereas a plain letter such as "j" is refused further down
  // for want of a modifier.
  EXPECT_EQ(stored()["shortcut"], "F8");
  // A file manager's own key is stored only when told to.
  ProcessResult own = quoxel({"actions", "edit", "Fit", "--shortcut", "<Control>c"});
  // Exit code 1, because the shortcut is a valid one and is turned down for what it already means
  // in a file manager. The message names that meaning, and the stored F8 has to survive.
  EXPECT_EQ(own.exitCode, 1);
  EXPECT_NE(own.err.find("the file managers' own \"Copy\""), std::string::npos) << own.err;
  EXPECT_EQ(stored()["shortcut"], "F8");
  ok({"actions", "edit", "Fit", "--shortcut", "<Control>c", "--force"});
  EXPECT_EQ(stored()["shortcut"], "<Control>c");
  ok({"actions", "edit", "Fit", "--clear-conditions", "--clear-shortcut"});
  // Eight is the number of members of a script action with nothing optional set. An empty
  // conditions object left behind by the clearing would make it nine.
  EXPECT_EQ(stored().size(), 8u) << "the record is again one of the first version";

  // Some of these options are wrong in themselves and some only in combination: a minimum of 3 and
  // a maximum of 2 are each acceptable but cannot both hold. The path "bin/convert" is neither a
  // bare name nor a path from the root.
  expectEditsRefused(
      "Fit", {
                 {{"--min", "-1"}, "--min takes a number of items"},
                 {{"--max", "two"}, "--max takes a number of items"},
                 {{"--min", "3", "--max", "2"}, "more than the most"},
                 {{"--mime", "image"}, "type/subtype"},
                 {{"--pattern", ""}, "cannot be empty"},
                 {{"--requires", "bin/convert"}, "name in PATH"},
                 {{"--submenu", "Images//Convert"}, "none of them empty"},
                 {{"--submenu", "A", "--clear-submenu"}, "one of --submenu, --clear-submenu"},
                 {{"--shortcut", "j"}, "needs <Control>"},
                 {{"--shortcut", "<Hyper>j"}, "<Hyper> is no modifier"},
                 {{"--shortcut", "F8", "--clear-shortcut"}, "one of --shortcut, --clear-shortcut"},
             });
  EXPECT_EQ(stored().size(), 8u) << "nothing refused was stored";
}

// How a script gets the paths, through the real runner, on names a shell would split or read.
class ScriptArgumentsTest : public ExtensionCommandsTest {
 protected:
  // names_ is declared below but has its value before this body runs, since members are
  // initialized first.
  ScriptArgumentsTest() {
    for (const std::string& name : names_) writeFile(folder_.path() / "Work" / name, "");
    ok({"folders", "add", work()});
  }

  // Adds "Record" with `arguments` (none: the option left out); its script appends, for each
  // run, "ARGUMENT COUNT|EACH ARGUMENT IN []|QUOXEL_ITEM_PATH|LINES IN QUOXEL_SELECTED_FILE_PATHS"
  // to the record, and fails on the item named "it's".
  void addRecorder(const char* arguments, std::vector<std::string> options = {}) {
    // The line is written before the check for "it's", so a failing run is recorded as well. Lines
    // are appended, because one choice can run the script several times. wc counts line ends and
    // printf adds none, so a count of 3 for three items means that each path in the variable ends
    // with a newline. The path of the record stands in single quotes and so must not contain one.
    const std::string script =
        "{ printf '%s|' \"$#\"; for a in \"$@\"; do printf '[%s]' \"$a\"; done;"
        " printf '|%s|%s\\n' \"$QUOXEL_ITEM_PATH\" \"$(printf '%s' \"$QUOXEL_SELECTED_FILE_PATHS\""
        " | wc -l)\"; } >>'" +
        record() +
        "'\n"
        "case \"$1\" in *\"it's\"*) echo \"cannot take $1\" >&2; exit 3;; esac\n";
    std::vector<std::string> args = {"actions", "add-script", "Record", "--shell",
                                     "/bin/sh", "--script",   script};
    // Leaving the option out is a case of its own: it tests the default, where "joined" tests the
    // same mode asked for by name.
    if (arguments) args.insert(args.end(), {"--arguments", arguments});
    args.insert(args.end(), options.begin(), options.end());
    ok(args);
  }
  // Chooses "Record" on `names` (in Work, in order).
  ProcessResult choose(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"menu", "--choose", "0"};
    // Record is the sole action in these tests, so it is at position 0. The order of the --select
    // options is the order in which the script should get the paths.
    for (const std::string& name : names)
      args.insert(args.end(), {"--select", work() + "/" + name});
    return quoxel(args);
  }
  // Chooses "Record" on `names` with `terminal` as the only terminal there is: the recording
  // terminal as xdg-terminal-exec, first in PATH, which logs its arguments, one a line, to
  // terminal.argv and what it shows to terminal.screen, and runs its command with nobody at the
  // keyboard.
  ProcessResult chooseWithTerminal(const std::vector<std::string>& names) {
    const std::string bin = home() + "/bin";
    // The first command logs the arguments before anything runs. The second runs them as a
    // command, with both output streams going to the screen file. Input comes from /dev/null, so
    // the prompt for Enter meets end of input at once instead of hanging the test.
    writeFile(bin + "/xdg-terminal-exec", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + home() +
                                              "/terminal.argv'\n\"$@\" > '" + home() +
                                              "/terminal.screen' 2>&1 < /dev/null\n");
    std::filesystem::permissions(bin + "/xdg-terminal-exec", std::filesystem::perms::owner_all);
    std::vector<std::string> args = {"menu", "--choose", "0"};
    for (const std::string& name : names)
      args.insert(args.end(), {"--select", work() + "/" + name});
    std::vector<std::string> environment = this->environment();
    // The folder with the recording terminal comes first and so wins over any installed one. The
    // usual PATH follows it, as the scripts still need ordinary tools such as wc.
    environment.push_back("PATH=" + bin + ":" + std::getenv("PATH"));
    return runQuoxel(args, environment, home());
  }
  std::string recorded() const { return readFile(record()); }
  std::string record() const { return home() + "/record"; }
  std::string at(const std::string& name) const { return work() + "/" + name; }

  // Spaces, a leading dash, a dollar sign and double quotes would each change the arguments if a
  // path passed through a shell unquoted. The last name is a plain one for comparison.
  const std::vector<std::string> names_ = {"-n two words.txt", "$HOME \"quoted\".txt", "z.txt"};
};

TEST_F(ScriptArgumentsTest, EachModeHandsTheScriptThePathsAsItSays) {
  struct Case {
    const char* arguments;
    std::string recorded;
  };
  // In joined mode all three paths arrive as one argument with spaces between them, so the script
  // counts 1, even though the names contain spaces too.
  const std::string all = at(names_[0]) + " " + at(names_[1]) + " " + at(names_[2]);
  // QUOXEL_ITEM_PATH is empty except in per-item mode, hence the "||" in the other rows. In
  // per-item mode the script runs three times with one argument each, and every run still sees all
  // three paths in the variable for the selection.
  const Case cases[] = {
      {nullptr, "1|[" + all + "]||3\n"},
      {"joined", "1|[" + all + "]||3\n"},
      {"separate", "3|[" + at(names_[0]) + "][" + at(names_[1]) + "][" + at(names_[2]) + "]||3\n"},
      {"per-item", "1|[" + at(names_[0]) + "]|" + at(names_[0]) + "|3\n" +  //
                       "1|[" + at(names_[1]) + "]|" + at(names_[1]) + "|3\n" + "1|[" +
                       at(names_[2]) + "]|" + at(names_[2]) + "|3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments ? c.arguments : "no member");
    ok({"defaults", "delete", "actions"});
    // The script appends, so the lines of the case before would otherwise be counted with this
    // one. Removing a file that does not exist is no error, which matters in the first round.
    std::filesystem::remove(record());
    addRecorder(c.arguments);
    ProcessResult chosen = choose(names_);
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(recorded(), c.recorded);
  }
  // Takes the record left by the last round, complete with its other members, and changes just the
  // one value.
  json list = json::parse(ok({"actions", "list", "--json"}));
  // A value no check has seen (a hand-edited list) runs as the default.
  list[0]["arguments"] = "each";
  // Written through the general settings command, which takes the list as it is; the options of
  // the actions command would refuse this value.
  ok({"defaults", "write", "actions", "--json", list.dump()});
  std::filesystem::remove(record());
  EXPECT_EQ(choose(names_).exitCode, 0);
  EXPECT_EQ(recorded(), cases[0].recorded);
}

TEST_F(ScriptArgumentsTest, AFailingItemStopsTheItemsAfterItAndIsNamed) {
  writeFile(folder_.path() / "Work" / "it's.txt", "");
  addRecorder("per-item");
  // The failing item is in the middle, so the test sees both sides of it: the item before has run,
  // and the one after must leave no line.
  ProcessResult chosen = choose({names_[0], "it's.txt", names_[2]});
  EXPECT_EQ(chosen.exitCode, 1);
  // Two lines, both with a count of 3: the variable lists the whole selection even though the last
  // item is not reached.
  EXPECT_EQ(recorded(), "1|[" + at(names_[0]) + "]|" + at(names_[0]) + "|3\n" + "1|[" +
                            at("it's.txt") + "]|" + at("it's.txt") + "|3\n");
  // No notification service answers here: the alert of a failed script tells it, with the item.
  EXPECT_NE(chosen.err.find("\u201cRecord\u201d failed"), std::string::npos) << chosen.err;
  EXPECT_NE(chosen.err.find(at("it's.txt") + "\n"), std::string::npos) << chosen.err;
  // What the script wrote to its standard error is part of the message, so the user learns the
  // reason as well as the item.
  EXPECT_NE(chosen.err.find("cannot take " + at("it's.txt")), std::string::npos) << chosen.err;
}

// A terminal action chosen in the menu opens the terminal, where the script gets its arguments as
// any script does, and the window waits for Enter after showing how the script ended.
TEST_F(ScriptArgumentsTest, ATerminalActionRunsInTheTerminalFoundInPath) {
  addRecorder("separate", {"--run-in", "terminal"});
  ProcessResult chosen = chooseWithTerminal({names_[0], names_[1]});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  // Read without waiting, so the record has to be complete when the command returns: choosing a
  // terminal action lasts until the script in the terminal has ended.
  EXPECT_EQ(recorded(), "2|[" + at(names_[0]) + "][" + at(names_[1]) + "]||2\n");
  const std::string screen = readFile(home() + "/terminal.screen");
  EXPECT_NE(screen.find("Exit status: 0\nPress Enter to close"), std::string::npos) << screen;
  // The log has one argument on each line. Finding the shell and "-c" on lines of their own shows
  // that they were passed as separate arguments, and the newline in front shows that another
  // argument comes before them.
  EXPECT_NE(readFile(home() + "/terminal.argv").find("\n/bin/sh\n-c\n"), std::string::npos);

  // A failure in the terminal is a failed run, told as any.
  std::filesystem::remove(record());
  // No file of this name is created in this test. The script looks at the text of its first
  // argument alone, so that is enough to make it fail.
  chosen = chooseWithTerminal({"it's.txt"});
  EXPECT_EQ(chosen.exitCode, 1);
  EXPECT_NE(chosen.err.find("\u201cRecord\u201d failed"), std::string::npos) << chosen.err;
  // The script's error output lands on the terminal's screen, where someone at the window would
  // read it.
  EXPECT_NE(readFile(home() + "/terminal.screen").find("cannot take"), std::string::npos);
}

TEST_F(ScriptArgumentsTest, TheCommandStoresListsAndRefusesArguments) {
  addRecorder("per-item");
  auto stored = [this] { return json::parse(ok({"actions", "list", "--json"}))[0]; };
  // The option is spelled "per-item" and the stored value "perItem". The two must not be mixed up:
  // the option refuses the stored spelling below.
  EXPECT_EQ(stored()["arguments"], "perItem");
  ok({"actions", "edit", "Record", "--arguments", "separate"});
  EXPECT_EQ(stored()["arguments"], "separate");
  ok({"actions", "edit", "Record", "--arguments", "joined"});
  // Joined is the default and is kept by leaving the member out, so choosing it has the same
  // effect on the record as having set nothing.
  EXPECT_FALSE(stored().contains("arguments"));
  ok({"actions", "edit", "Record", "--run-in", "output"});
  EXPECT_EQ(stored()["runIn"], "output");
  ok({"actions", "edit", "Record", "--clear-run-in"});
  EXPECT_FALSE(stored().contains("runIn"));
  ok({"actions", "edit", "Record", "--run-in", "terminal"});
  ok({"actions", "edit", "Record", "--run-in", "background"});
  EXPECT_FALSE(stored().contains("runIn")) << "the default is stored as no member";

  // An application action, needed for the refusals below of options that apply to scripts.
  ok({"actions", "add-app", "/bin/true", "--name", "App"});
  struct Refused {
    std::vector<std::string> args;
    const char* says;
  };
  // The values are wrong in the first and third rows. In the second and last the value is fine but
  // the action is not a script, and the fourth asks to set and clear the same member.
  const Refused refusals[] = {
      {{"actions", "edit", "Record", "--arguments", "perItem"}, "joined, separate or per-item"},
      {{"actions", "edit", "App", "--arguments", "separate"}, "for script actions"},
      {{"actions", "edit", "Record", "--run-in", "window"}, "background, terminal or output"},
      {{"actions", "edit", "Record", "--run-in", "output", "--clear-run-in"},
       "one of --run-in, --clear-run-in"},
      {{"actions", "edit", "App", "--run-in", "terminal"}, "--run-in for script actions"},
  };
  for (const Refused& refused : refusals) {
    ProcessResult result = quoxel(refused.args);
    EXPECT_EQ(result.exitCode, 2) << refused.says;
    EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
  }
}

// Separators, theme icons and translated names, set on the stored records as any writer keeps
// them.
class MenuLooksTest : public ActionFitTest {
 protected:
  // Adds a script action for each record; the members of each are set on the stored record.
  void storeActions(const std::vector<json>& records) {
    // Replaces the whole stored list. The actions are first added by the command, which fills in
    // the members that every record needs, and the given members are then laid over them. Each
    // record must have a "name"; "only" is optional and holds command options such as --mime.
    ok({"defaults", "delete", "actions"});
    for (const json& record : records) {
      addScript(record["name"], record.value("only", std::vector<std::string>{}));
    }
    json list = json::parse(ok({"actions", "list", "--json"}));
    // The two lists are matched by position, which works because the stored list was emptied above
    // and keeps the order of adding.
    for (std::size_t i = 0; i < records.size(); ++i) {
      for (const auto& [key, value] : records[i].items()) {
        // The name is already stored, and "only" is a note to this helper that must not end up in
        // the record.
        if (key != "name" && key != "only") list[i][key] = value;
      }
    }
    ok({"defaults", "write", "actions", "--json", list.dump()});
  }
};

TEST_F(MenuLooksTest, SeparatorsGoBeforeTheirItemsNeverFirstNeverTwice) {
  const json sep = {{"separatorBefore", true}};
  // Takes the members by value, so the shared objects below can be used for several actions
  // without picking up each other's names.
  auto action = [](const char* name, json members = json::object()) {
    members["name"] = name;
    return members;
  };
  // The inner pair becomes a JSON array of two strings, not an object, because its elements are
  // plain strings. storeActions passes it on as two command options.
  const json hidden = {{"only", {"--mime", "image/*"}}};  // not on notes.txt
  struct Case {
    const char* label;
    std::vector<json> actions;
    std::string shape;
  };
  json sepHidden = hidden;
  sepHidden["separatorBefore"] = true;
  json sepTools = sep;
  sepTools["submenu"] = "Tools";
  json tools = {{"submenu", "Tools"}};
  json sepFalse = {{"separatorBefore", false}};
  // A separator belongs to its action: when B is hidden its separator goes too, giving "A:1 C:3"
  // with the key of C unchanged. The first action of a submenu hands its separator to the submenu,
  // so it stands before Tools and not inside. At the start of a menu or submenu it is dropped.
  const Case cases[] = {
      {"none on the first item", {action("A", sep), action("B")}, "A:1 B:2 Quoxel"},
      {"before a later item", {action("A"), action("B", sep)}, "A:1 - B:2 Quoxel"},
      {"false is none", {action("A"), action("B", sepFalse)}, "A:1 B:2 Quoxel"},
      {"before each", {action("A"), action("B", sep), action("C", sep)}, "A:1 - B:2 - C:3 Quoxel"},
      {"a hidden action's goes with it",
       {action("A"), action("B", sepHidden), action("C")},
       "A:1 C:3 Quoxel"},
      {"a hidden action's beside another's",
       {action("A"), action("B", sepHidden), action("C", sep)},
       "A:1 - C:3 Quoxel"},
      {"none first after a hidden first item",
       {action("A", hidden), action("B", sep)},
       "B:2 Quoxel"},
      {"before the submenu it opens",
       {action("A"), action("B", sepTools), action("C", tools)},
       "A:1 - Tools{B:2 C:3} Quoxel"},
      {"inside the submenu it joins",
       {action("A"), action("B", tools), action("C", sepTools)},
       "A:1 Tools{B:2 - C:3} Quoxel"},
      {"none first in a submenu",
       {action("B", sepTools), action("C", tools)},
       "Tools{B:1 C:2} Quoxel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    storeActions(c.actions);
    EXPECT_EQ(menuShape({"notes.txt"}), c.shape);
  }

  // Collapsed, the separator is inside the submenu; the toolbar's menu has it too; the listing
  // shows it, and counts it when choosing.
  storeActions({action("A"), action("B", sep)});
  ok({"defaults", "write", "collapseContextMenu", "--bool", "true"});
  // Nothing divides the actions from the closing "..." item: separators come from the actions
  // alone.
  EXPECT_EQ(menuShape({"notes.txt"}), "Quoxel{A:1 - B:2 ...}");
  EXPECT_EQ(menuShape({"notes.txt"}, "toolbar"), "A:1 - B:2 Quoxel");
  const std::string listing = ok({"menu", "--kind", "3", "--select", work() + "/notes.txt"});
  // The separator is printed without a number but takes position 1, so B is listed as 2 even
  // though it is the second action.
  EXPECT_NE(listing.find("[0] A  (openScript, key 1, tag 0, image TerminalIcon)\n  ----\n  [2] B"),
            std::string::npos)
      << listing;
  const ProcessResult separator =
      quoxel({"menu", "--kind", "3", "--select", work() + "/notes.txt", "--choose", "1"});
  // The position exists but has nothing to run, so the command fails with 1 and says why; it does
  // not pick a neighbouring item.
  EXPECT_EQ(separator.exitCode, 1);
  EXPECT_NE(separator.err.find("item 1 is a separator"), std::string::npos) << separator.err;
}

TEST_F(MenuLooksTest, AThemeIconComesAfterTheIconBytesAndBeforeTheApplicationsIcon) {
  // A theme icon of our own, in the user's part of hicolor (the fallback of every theme).
  const std::filesystem::path themed =
      folder_.path() / "data/icons/hicolor/scalable/apps/quoxel-test-icon.svg";
  std::filesystem::create_directories(themed.parent_path());
  std::filesystem::copy_file(QUOXEL_SOURCE_DIR "/resources/images/MenuIcon.svg", themed);
  // This action serves to turn an image file into the stored form of an icon, so that the cases
  // can use it as a value. It must be read back before storeActions empties the list.
  ok({"actions", "add-script", "Probe", "--shell", "/bin/sh", "--script", "true", "--icon",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one path, joined on purpose.
      QUOXEL_SOURCE_DIR "/resources/images/AppIcon.svg"});
  const std::string iconBytes = json::parse(ok({"actions", "list", "--json"}))[0]["icon"];
  // A theme icon is listed with its name and the file found for it, so the comparison also shows
  // that the copy made above was the one picked.
  const json theme = {{"iconName", "quoxel-test-icon"}, {"file", themed.string()}};
  struct Case {
    const char* label;
    json members;
    json image;
  };
  // Each row sets members that compete: icon bytes win over the theme icon, which shows as a size
  // without a name, and the theme icon wins over that of the application. A name that is not in
  // the theme is passed over, and a script then has the image it would have had anyway. The
  // members in the third row turn the stored script record into an application one.
  const Case cases[] = {
      {"a theme icon", {{"iconName", "quoxel-test-icon"}}, theme},
      {"icon bytes first",
       {{"iconName", "quoxel-test-icon"}, {"icon", iconBytes}},
       {{"width", 16}, {"height", 16}}},
      {"before the application's icon",
       {{"iconName", "quoxel-test-icon"}, {"actionType", 1}, {"applicationPath", "/bin/true"}},
       theme},
      {"a name the theme lacks", {{"iconName", "quoxel-no-such-icon"}}, {{"name", "TerminalIcon"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json members = c.members;
    members["name"] = "Look";
    storeActions({members});
    const json menu = json::parse(ok({"menu", "--json", "--select", work() + "/notes.txt"}));
    EXPECT_EQ(menu["items"][0]["image"], c.image);
  }
  // Without a theme icon an application shows its own icon.
  storeActions({{{"name", "App"},
                 {"actionType", 1},
                 {"applicationPath", "/bin/true"},
                 {"iconName", "quoxel-no-such-icon"}}});
  const json menu = json::parse(ok({"menu", "--json", "--select", work() + "/notes.txt"}));
  // The default of "" makes this hold for an application icon that comes without a name as well.
  // What matters is that the unknown name is not passed on and that a file was found.
  EXPECT_NE(menu["items"][0]["image"].value("iconName", ""), "quoxel-no-such-icon");
  EXPECT_TRUE(menu["items"][0]["image"].contains("file"));
}

TEST_F(MenuLooksTest, TheNameShownIsTheOneForTheUsersLanguageAsGettextFindsIt) {
  storeActions(
      {{{"name", "Zip"},
        {"localizedNames",
         {{"de", "Packen"}, {"de_AT", "Packerl"}, {"pt_BR", "Compactar"}, {"fr", "Compresser"}}}},
       {{"name", "Plain"}}});
  struct Case {
    std::vector<std::string> variables;
    const char* title;
  };
  // LANGUAGE is a list that is gone through in order, and the locale comes after it: LC_ALL before
  // LC_MESSAGES before LANG. A country falls back to its language, so de_CH finds "de", but pt
  // does not find "pt_BR". The C locale in LC_ALL means no translation, even with German in LANG.
  // Where nothing fits, the plain name is shown.
  const Case cases[] = {
      {{"LANGUAGE=de"}, "Packen"},
      {{"LANGUAGE=it:fr:de"}, "Compresser"},  // the first language that has one
      {{"LANGUAGE=de_CH"}, "Packen"},         // the language without the country
      {{"LANGUAGE=de_AT"}, "Packerl"},
      {{"LANGUAGE=pt"}, "Zip"},  // a country's name is not the language's
      {{"LANG=pt_BR.UTF-8"}, "Compactar"},
      {{"LANG=de_AT.UTF-8@euro"}, "Packerl"},  // encoding and modifier left out
      {{"LC_ALL=de_DE.UTF-8@euro"}, "Packen"},
      {{"LC_ALL=fr_FR.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LANG=de_AT"}, "Compresser"},
      {{"LC_MESSAGES=de_DE.UTF-8", "LANG=fr"}, "Packen"},
      {{"LANGUAGE=fr", "LANG=de_DE.UTF-8"}, "Compresser"},  // LANGUAGE first
      {{"LANGUAGE=it", "LANG=de_DE.UTF-8"}, "Packen"},      // then the locale
      {{"LC_ALL=C", "LANG=de"}, "Zip"},
      {{"LANG=it_IT.UTF-8"}, "Zip"},
      {{}, "Zip"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> variables = environment();
    // The common environment asks for English through LANGUAGE, which would take part in every
    // case, so it is taken out first. The whole text has to match: a different value there would
    // stay in the list unnoticed.
    std::erase(variables, "LANGUAGE=en");
    variables.insert(variables.end(), c.variables.begin(), c.variables.end());
    const std::string trace = c.variables.empty() ? "none" : c.variables[0];
    SCOPED_TRACE(trace);
    ProcessResult menu =
        runQuoxel({"menu", "--json", "--select", work() + "/notes.txt"}, variables, home());
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    const json items = json::parse(menu.out)["items"];
    EXPECT_EQ(items[0]["title"], c.title);
    // An action without translations keeps its name in every language, and those of its neighbour
    // do not spill over.
    EXPECT_EQ(items[1]["title"], "Plain");
  }
}

TEST_F(MenuLooksTest, TheCommandSetsListsAndClearsHowAnItemLooks) {
  // The text for "fr" contains an equals sign itself. It is split at the first one, so the
  // language is "fr" and the name "x=y".
  addScript("Look", {"--separator-before", "--icon-name", "image-x-generic", "--name-for",
                     "de=Packen", "--name-for", "pt_BR=Compactar", "--name-for", "fr=x=y"});
  ok({"actions", "add-app", "/bin/true", "--name", "App", "--separator-before", "--icon-name",
      "utilities-terminal", "--name-for", "de=Programm"});
  // Reads the action at the given position afresh on every call: 0 is the script, 1 the
  // application.
  auto stored = [this](int at) { return json::parse(ok({"actions", "list", "--json"}))[at]; };
  json look = stored(0);
  EXPECT_EQ(look["separatorBefore"], true);
  EXPECT_EQ(look["iconName"], "image-x-generic");
  EXPECT_EQ(look["localizedNames"],
            json::parse(R"({"de":"Packen","fr":"x=y","pt_BR":"Compactar"})"));
  const json app = stored(1);
  EXPECT_EQ(app["separatorBefore"], true);
  EXPECT_EQ(app["iconName"], "utilities-terminal");
  EXPECT_EQ(app["localizedNames"], json::parse(R"({"de":"Programm"})"));

  // LANG= removes that one; --clear-names-for goes first; the rest stays.
  ok({"actions", "edit", "Look", "--name-for", "de=", "--name-for", "it=Comprimi"});
  // The empty text took "de" out and "it" came in, while the two languages not mentioned kept
  // their names.
  EXPECT_EQ(stored(0)["localizedNames"],
            json::parse(R"({"fr":"x=y","it":"Comprimi","pt_BR":"Compactar"})"));
  ok({"actions", "edit", "Look", "--clear-names-for", "--name-for", "nl=Inpakken"});
  look = stored(0);
  // The name given in the same command is the one left, so the clearing does not undo it.
  EXPECT_EQ(look["localizedNames"], json::parse(R"({"nl":"Inpakken"})"));
  EXPECT_EQ(look["iconName"], "image-x-generic");
  ok({"actions", "edit", "Look", "--clear-separator-before", "--clear-icon-name",
      "--clear-names-for"});
  // The same eight members as for an action without conditions: none of the three cleared ones may
  // remain as false, an empty text or an empty object.
  EXPECT_EQ(stored(0).size(), 8u) << "the record is again one of the first version";

  // A name needs both the equals sign and a language before it, and its text must be valid UTF-8,
  // which the single byte in the third row is not. An icon name is looked up in the theme, so a
  // path is refused. Setting and clearing one member in the same command is refused as
  // contradictory.
  expectEditsRefused("Look", {
                                 {{"--name-for", "de"}, "--name-for takes LANG=TEXT"},
                                 {{"--name-for", "=Packen"}, "--name-for takes LANG=TEXT"},
                                 {{"--name-for", "de=\xff"}, "UTF-8"},
                                 {{"--icon-name", "/usr/share/icons/x.png"}, "a name without /"},
                                 {{"--icon-name", ""}, "a name without /"},
                                 {{"--separator-before", "--clear-separator-before"},
                                  "one of --separator-before, --clear-separator-before"},
                                 {{"--icon-name", "x", "--clear-icon-name"},
                                  "one of --icon-name, --clear-icon-name"},
                             });
  EXPECT_EQ(stored(0).size(), 8u) << "nothing refused was stored";
}

}  // namespace
}  // namespace quoxel
