// The command line itself, run as a real process: help and version, both forms of option values,
// the man page covering every command and option, and shell completion.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "frontends/cli/tests/cli_process.h"

namespace quoxel {
namespace {

// A final newline adds no empty element: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The completion candidates' words, without their descriptions.
std::vector<std::string> words(const std::string& candidates) {
  // On a line without a tab, find returns npos and substr keeps the whole line, so candidates with
  // and without a description both work.
  std::vector<std::string> result;
  for (const std::string& line : lines(candidates))
    result.push_back(line.substr(0, line.find('\t')));
  return result;
}

// Each test has a home of its own, and the runs within one test share it, so what one command
// stores the next one sees. It is also the working directory, which is why relative operands such
// as Work resolve inside it.
class CommandLineTest : public ::testing::Test {
 protected:
  ProcessResult quoxel(const std::vector<std::string>& args) {
    return runQuoxel(args,
                     {"HOME=" + home(), "XDG_CONFIG_HOME=" + home() + "/config",
                      "XDG_DATA_HOME=" + home() + "/data",
                      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home() + "/no-bus"},
                     home());
  }
  // A failure is recorded but does not stop the test; the output so far is still returned.
  std::string ok(const std::vector<std::string>& args) {
    ProcessResult result = quoxel(args);
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(args) << result.err;
    return result.out;
  }
  // What the shells are offered after `quoxel WORDS...` (the last word being typed).
  std::vector<std::string> completions(std::vector<std::string> typed) {
    // An empty last word stands for one not yet begun: {"runner", ""} runs `quoxel __complete
    // runner ""` and asks for all that may follow runner.
    typed.insert(typed.begin(), "__complete");
    return words(ok(typed));
  }
  std::string home() const { return folder_.path().string(); }

  TempFolder folder_;
};

TEST_F(CommandLineTest, ShowsTheVersion) {
  EXPECT_EQ(ok({"--version"}), "quoxel " QUOXEL_VERSION "\n");
}

// Walks every command and verb the program offers: each answers --help with its own usage on
// stdout, and the man page documents it with each of its options.
TEST_F(CommandLineTest, EveryCommandHasHelpAndIsInTheManPage) {
  std::ifstream in(QUOXEL_SOURCE_DIR "/docs/man/quoxel.1.scd");
  const std::string manPage((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(manPage.empty());
  // Commands and verbs come with a description; the values an operand takes (notification
  // names, paths) without one, and with empty settings there are no stored values.
  std::vector<std::vector<std::string>> commands;
  for (const std::string& name : completions({""})) {
    commands.push_back({name});
    // The raw lines are needed here because words() would cut off the tab and description that
    // tell a verb from an operand's value.
    for (const std::string& line : lines(ok({"__complete", name, ""}))) {
      if (line.find('\t') != std::string::npos) commands.push_back({name, words(line).at(0)});
    }
  }
  // Without this minimum, a completion that offered nothing would leave the loop below with
  // nothing to check, and the test would pass.
  ASSERT_GT(commands.size(), 20u);
  for (const std::vector<std::string>& command : commands) {
    std::string named = "quoxel";
    for (const std::string& word : command) named += " " + word;
    std::vector<std::string> help = command;
    help.push_back("--help");
    EXPECT_TRUE(ok(help).starts_with("usage: " + named)) << named;
    // Seven characters are "quoxel " with its space, so "quoxel folders add" becomes "*folders
    // add". There is no closing asterisk, so the entry may go on after the verb.
    const std::string entry = "*" + named.substr(7);
    EXPECT_NE(manPage.find(entry), std::string::npos) << named << " is not in the man page";
    std::vector<std::string> options = command;
    options.push_back("--");
    for (const std::string& option : completions(options)) {
      // Here the asterisks stand on both sides, so that an entry for --icon-name does not pass as
      // one for --icon.
      EXPECT_NE(manPage.find("*" + option + "*"), std::string::npos)
          << named << " " << option << " is not in the man page";
    }
  }
}

TEST_F(CommandLineTest, TakesOptionValuesInBothForms) {
  // The value "echo a=b" holds an equals sign itself, so the joined form must split only at the
  // first one. The last form also puts an option before the operand.
  const std::vector<std::vector<std::string>> forms = {
      {"actions", "add-script", "Mark", "--shell", "/bin/sh", "--script", "echo a=b"},
      {"actions", "add-script", "Mark", "--shell=/bin/sh", "--script=echo a=b"},
      {"actions", "add-script", "--shell=/bin/sh", "Mark", "--script", "echo a=b"},
  };
  for (const std::vector<std::string>& form : forms) ok(form);
  const std::vector<std::string> listed = lines(ok({"actions", "list"}));
  // A heading line comes first, then one row for each form: three forms give four lines. Equal
  // names do not replace each other.
  ASSERT_EQ(listed.size(), 1 + forms.size());
  for (std::size_t i = 1; i < listed.size(); ++i) {
    EXPECT_NE(listed[i].find("Mark"), std::string::npos) << listed[i];
    EXPECT_NE(listed[i].find("/bin/sh"), std::string::npos) << listed[i];
  }
  // Operands after "--" may start with a dash; a global option may follow the command.
  std::filesystem::create_directories(folder_.path() / "-dash");
  ok({"folders", "add", "--verbose", "--", "-dash"});
  // The relative operand is listed as an absolute path, resolved against the home the program runs
  // in.
  EXPECT_EQ(lines(ok({"folders", "enabled-paths"})), std::vector<std::string>{home() + "/-dash"});
}

TEST_F(CommandLineTest, UsageErrorsNameTheHelpToRead) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The hint names the deepest command that was recognised: "bogus" after "extension" points to
  // the help of extension, while an unknown first word points to that of the whole program.
  const std::vector<Case> cases = {
      {{"frobnicate"}, "quoxel: unknown command frobnicate (see 'quoxel --help')\n"},
      {{"extension", "bogus"}, "quoxel: unknown command bogus (see 'quoxel extension --help')\n"},
      {{"runner"}, "quoxel: a command is required (see 'quoxel runner --help')\n"},
      {{"folders", "add"}, "quoxel: PATH is required (see 'quoxel folders add --help')\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = quoxel(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(CommandLineTest, CompletesCommandsOptionsAndStoredValues) {
  std::filesystem::create_directories(folder_.path() / "Work");
  ok({"folders", "add", "Work"});
  // The first line that add-app prints identifies the new action and is used as its operand from
  // here on.
  const std::string uuid = lines(ok({"actions", "add-app", "/usr/bin/true"})).at(0);
  // Actions are offered by name, or by UUID where the name does not tell one from another.
  ok({"actions", "add-script", "Sizes", "--shell", "sh", "--script", "du", "--submenu", "Disk"});
  // Gives the first action the values that later cases expect to be offered. The names go in as
  // pt_BR, then de, but are expected back as de, then pt_BR, so the order typed is not the order
  // offered.
  ok({"actions", "edit", uuid, "--submenu", "Disk/Use", "--icon-name", "drive-harddisk",
      "--name-for", "pt_BR=Tamanhos", "--name-for", "de=Größen"});
  // Two actions with the same name: the cases below expect each to be offered by its own
  // identifier, since "Twin" would fit both.
  const std::string twin =
      lines(ok({"actions", "add-app", "/usr/bin/true", "--name", "Twin"})).at(0);
  const std::string other =
      lines(ok({"actions", "add-app", "/usr/bin/true", "--name", "Twin"})).at(0);
  struct Case {
    std::vector<std::string> typed;
    std::vector<std::string> offered;
  };
  // The order of the candidates counts, as whole vectors are compared. Words starting with @ are
  // expected literally, in place of a list of files, folders or commands. After `actions disable`
  // with its one operand given, nothing more is offered.
  const std::vector<Case> cases = {
      {{"fol"}, {"folders"}},
      {{"runner", ""}, {"path", "install", "check"}},
      {{"folders", "remove", ""}, {home() + "/Work"}},
      {{"actions", "disable", ""}, {uuid, "Sizes", twin, other}},
      {{"actions", "rename", "Si"}, {"Sizes"}},
      {{"actions", "add-script", "N", "--shell", ""}, {"@commands"}},
      {{"actions", "disable", uuid, ""}, {}},
      {{"folders", "add", ""}, {"@dirs"}},
      {{"actions", "add-app", "--ic"}, {"--icon", "--icon-name"}},
      {{"actions", "add-app", "--icon", ""}, {"@files"}},
      {{"menu", "--kind", ""}, {"items", "background", "sidebar", "toolbar"}},
      {{"actions", "edit", "Sizes", "--submenu", ""}, {"Disk", "Disk/Use"}},
      {{"actions", "edit", "Sizes", "--icon-name", ""}, {"drive-harddisk"}},
      {{"actions", "edit", "Sizes", "--name-for", ""}, {"de=", "pt_BR="}},
      {{"actions", "edit", "Sizes", "--clear-"},
       {"--clear-conditions", "--clear-submenu", "--clear-description", "--clear-shortcut",
        "--clear-run-in", "--clear-separator-before", "--clear-icon-name", "--clear-names-for"}},
      {{"actions", "add-script", "--requires", ""}, {"@commands"}},
      {{"--bun"}, {"--bundle"}},
      {{"runner", "check", "--"}, {"--help", "--verbose", "--bundle"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(completions(c.typed), c.offered) << ::testing::PrintToString(c.typed);
  }
}

// The bash completion script, sourced by a real bash, asking the built program.
TEST_F(CommandLineTest, BashCompletionAsksTheProgram) {
  // Plays the part of bash when Tab is pressed: COMP_WORDS holds the typed words, COMP_CWORD the
  // index of the one being completed, and _quoxel leaves its answers in COMPREPLY. Three rounds
  // complete a command, a verb and a stored name.
  const std::string script = "source '" QUOXEL_SOURCE_DIR
                             "/frontends/cli/completions/quoxel.bash'\n"
                             "COMP_WORDS=('" QUOXEL_CLI_PATH
                             "' fol); COMP_CWORD=1\n"
                             "_quoxel; printf '%s\\n' \"${COMPREPLY[@]}\"\n"
                             "COMP_WORDS=('" QUOXEL_CLI_PATH
                             "' folders ''); COMP_CWORD=2\n"
                             "_quoxel; printf '%s\\n' \"${COMPREPLY[@]}\"\n"
                             "COMP_WORDS=('" QUOXEL_CLI_PATH
                             "' actions disable Co); COMP_CWORD=3\n"
                             "_quoxel; printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // The space in the name is deliberate: the completed word must come back escaped, or the shell
  // would split it in two.
  ok({"actions", "add-script", "Count Lines", "--shell", "sh", "--script", "true"});
  const std::string scriptPath = home() + "/complete.sh";
  // The unnamed stream is closed at the end of this statement, so the script is completely written
  // before bash opens it.
  std::ofstream(scriptPath) << script;
  std::ostringstream command;
  // The program started by the completion inherits these variables and so reads the same settings
  // in which ok() has just stored the action.
  command << "HOME='" << home() << "' XDG_CONFIG_HOME='" << home() << "/config' bash '"
          << scriptPath << "'";
  FILE* pipe = ::popen(command.str().c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  // Reads until the end of the output, appending only the `n` bytes each call delivered, since the
  // buffer is not null-terminated. Closing the pipe comes after that and yields the exit status of
  // the shell.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  // The first round gives "folders", the second the six verbs of folders, and the third the name
  // with one backslash before its space.
  EXPECT_EQ(lines(out), (std::vector<std::string>{"folders", "list", "add", "remove", "enable",
                                                  "disable", "enabled-paths", "Count\\ Lines"}));
}

}  // namespace
}  // namespace quoxel
