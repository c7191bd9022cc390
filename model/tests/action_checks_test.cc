// The one rule of every writer of the actions list: what is refused, what is stored with a
// warning. Shells and applications are the machine's own, syntax checks real processes.
#include "model/action_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "base/tests/temp_folder.h"
#include "platform/linux/linux_program_checks.h"

namespace quoxel {
namespace {

// Builds a script action whose name defaults to a valid one, so a case spells out just the part it
// puts to the test. The strings are taken by value and moved on, which keeps the case tables free
// of named temporaries.
ActionModel script(std::string shell, std::string text, std::string name = "Sizes") {
  return ActionModel(
      {.name = std::move(name), .script = std::move(text), .shell = std::move(shell)});
}

// Takes the action by value and hands it back, so it can wrap script() and application() alike
// inside a table row.
ActionModel withShortcut(ActionModel action, std::string shortcut) {
  action.shortcut = std::move(shortcut);
  return action;
}

// The constructor first sets applicationPath from its fixed argument, then that path is replaced
// by the one passed. Passing nullopt therefore leaves an action that is still of the application
// type but names no application, a state the constructor alone does not give.
ActionModel application(std::optional<std::string> path) {
  ActionModel action("/usr/share/applications/any.desktop");
  action.applicationPath = std::move(path);
  return action;
}

// Runs each row through both checkActionToStore and actionWarnings. A row ends in one of three
// ways: refused and without warnings, stored with exactly one warning, or stored with none.
TEST(ActionChecksTest, WhatCanNeverRunIsRefusedAndWhatCannotRunNowIsWarnedAbout) {
  TempFolder folder;
  // Only the script of the "checked, never run" row would create this file, so its absence at the
  // end shows that checking the syntax did not execute the script.
  const std::filesystem::path marker = folder.path() / "ran";
  // One comment line of 204800 bytes, then a valid command. That is more than the 64 KiB a Linux
  // pipe holds by default, yet below the limit of 1048576 bytes for a script. Appending "fi" puts
  // the only syntax error at the very end, so the error is found only if the whole text reached
  // the shell.
  const std::string bigScript = std::string(200 * 1024, '#') + "\necho fine\n";
  struct Case {
    const char* label;
    ActionModel action;
    const char* refusal;  // part of the refusal, or nullptr when stored
    const char* warning;  // part of the one warning, or nullptr for none
  };
  // The name limit is tested on both sides: 1024 bytes are stored, 1025 are refused. In "caf\xe9"
  // the last byte opens a three-byte UTF-8 sequence that never continues, and \xff occurs nowhere
  // in UTF-8. A shell that is missing is only a warning, since it may be installed later, while a
  // relative path such as bin/sh is refused outright.
  const Case cases[] = {
      {"relative shell", script("bin/sh", "echo"), "absolute path or a program name", nullptr},
      {"no shell", script("", "echo"), "needs a shell", nullptr},
      {"name not UTF-8", script("/bin/sh", "echo", "caf\xe9"), "UTF-8", nullptr},
      {"script not UTF-8", script("/bin/sh", "echo \xff"), "UTF-8", nullptr},
      {"name too long", script("/bin/sh", "echo", std::string(kMaxActionNameBytes + 1, 'n')),
       "at most 1024", nullptr},
      {"script too long", script("/bin/sh", std::string(kMaxActionScriptBytes + 1, '#')),
       "at most 1048576", nullptr},
      {"longest name", script("/bin/sh", "echo", std::string(kMaxActionNameBytes, 'n')), nullptr,
       nullptr},
      {"missing shell path", script("/usr/bin/nosuchshell", "echo"), nullptr,
       "/usr/bin/nosuchshell: No such file"},
      {"shell not in PATH", script("nosuchshell-quoxel", "echo"), nullptr, "not found in PATH"},
      {"sh syntax error", script("/bin/sh", "if true; then echo x\n"), nullptr, "syntax error"},
      {"dash syntax error", script("dash", "for f in; do\n"), nullptr, "syntax error"},
      {"bash syntax error", script("bash", "echo $(\n"), nullptr, "syntax error"},
      // The patterns a script turns on for itself parse: -n runs no shopt.
      {"bash extglob", script("bash", "shopt -s extglob\nls !(*.txt)\n"), nullptr, nullptr},
      {"checked, never run", script("/bin/sh", "touch '" + marker.string() + "'\n"), nullptr,
       nullptr},
      {"a long script is read whole", script("sh", bigScript + "fi\n"), nullptr, "syntax error"},
      {"long and fine", script("sh", bigScript), nullptr, nullptr},
      {"other shells are not parsed", script("python3", "print(\n"), nullptr, nullptr},
      {"README's script", script("sh", "for f do wc -l \"$f\"; done"), nullptr, nullptr},
      {"application missing", application("/nonexistent/app.desktop"), nullptr, "/nonexistent"},
      {"no application", application(std::nullopt), nullptr, "no application is chosen"},
      {"application", application("/bin/true"), nullptr, nullptr},
      {"a file manager's own key", withShortcut(application("/bin/true"), "<Primary>c"), nullptr,
       "file managers' own \"Copy\""},
      {"a function key of theirs", withShortcut(script("sh", "echo"), "F2"), nullptr, "\"Rename\""},
      {"a key of no file manager", withShortcut(script("sh", "echo"), "<Control><Alt>j"), nullptr,
       nullptr},
      {"a key that is no shortcut", withShortcut(script("sh", "echo"), "<Shift>c"),
       "needs <Control>", nullptr},
  };
  // These are the real checks of the machine, so the rows need sh, bash and dash to be installed:
  // the syntax rows expect the shell's own message.
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Status refused = checkActionToStore(c.action);
    // Asked for before looking at the refusal, so that refused rows can also show that they give
    // no warnings.
    std::vector<std::string> warnings = actionWarnings(c.action, *programs);
    if (c.refusal) {
      ASSERT_FALSE(refused.ok());
      EXPECT_NE(refused.message().find(c.refusal), std::string::npos) << refused.message();
      EXPECT_TRUE(warnings.empty());
      // A refused row ends here; what follows asserts that the action may be stored.
      continue;
    }
    ASSERT_TRUE(refused.ok()) << refused.message();
    if (c.warning == nullptr) {
      // The streamed message is evaluated only when the expectation fails, that is when there is a
      // warning, so front() is not called on an empty vector.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      // Must stop the test on a mismatch, because the next line indexes the first warning. The
      // exact count also catches a second, unexpected warning beside the right one.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    }
  }
  // Looked at after the loop, when the check of the marker script has already returned.
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a syntax check ran the script";
}

// A shell that never finishes its check is stopped: the check ends without a verdict.
TEST(ActionChecksTest, MalformedConditionsSubmenusDescriptionsAndArgumentsAreRefused) {
  struct Case {
    const char* label;
    // Changes one part of an otherwise valid script action in place.
    std::function<void(ActionModel&)> change;
    const char* refusal;  // part of the refusal, or nullptr when stored
  };
  // An action whose conditions `set` fills.
  auto conditions = [](const std::function<void(ActionConditions&)>& set) {
    // emplace() creates the absent conditions and returns a reference to them for `set` to fill.
    // `set` is captured by copy because the returned function is stored in the table and called
    // long after the parameter's reference has ended.
    return [set](ActionModel& action) { set(action.conditions.emplace()); };
  };
  // A leading "!" marks an exclusion and is not part of the type or pattern itself: "!image/" is
  // refused for its missing subtype, and "!" alone for the empty pattern that is left.
  const Case cases[] = {
      {"every condition", conditions([](ActionConditions& c) {
         c.mimeTypes = {"image/*", "!image/gif", "inode/directory"};
         c.patterns = {"*.JPG", "!IMG_*"};
         // Equal bounds are the edge that must still be accepted: 1 to 1 means exactly one item,
         // whereas 3 to 2 below is refused.
         c.minItems = c.maxItems = 1;
         c.requiredPrograms = {"convert", "/usr/bin/gm"};
       }),
       nullptr},
      {"type without subtype", conditions([](ActionConditions& c) { c.mimeTypes = {"image"}; }),
       "type/subtype"},
      {"excluded type without subtype",
       conditions([](ActionConditions& c) { c.mimeTypes = {"!image/"}; }), "type/subtype"},
      {"type with a space", conditions([](ActionConditions& c) { c.mimeTypes = {"image/ png"}; }),
       "type/subtype"},
      {"empty pattern", conditions([](ActionConditions& c) { c.patterns = {"!"}; }),
       "cannot be empty"},
      {"negative count", conditions([](ActionConditions& c) { c.minItems = -1; }), "negative"},
      {"least above most", conditions([](ActionConditions& c) {
         c.minItems = 3;
         c.maxItems = 2;
       }),
       "more than the most"},
      {"relative program",
       conditions([](ActionConditions& c) { c.requiredPrograms = {"bin/convert"}; }),
       "not \"bin/convert\""},
      {"empty program", conditions([](ActionConditions& c) { c.requiredPrograms = {""}; }),
       "name in PATH"},
      {"pattern not UTF-8", conditions([](ActionConditions& c) { c.patterns = {"caf\xe9"}; }),
       "UTF-8"},
      {"submenu path", [](ActionModel& a) { a.submenu = "Images/Convert"; }, nullptr},
      {"empty submenu", [](ActionModel& a) { a.submenu = ""; }, "none of them empty"},
      {"submenu with an empty title", [](ActionModel& a) { a.submenu = "Images//x"; },
       "none of them empty"},
      {"submenu ending in /", [](ActionModel& a) { a.submenu = "Images/"; }, "none of them empty"},
      {"submenu too long",
       [](ActionModel& a) { a.submenu = std::string(kMaxActionNameBytes + 1, 's'); },
       "at most 1024"},
      {"description not UTF-8", [](ActionModel& a) { a.description = "\xff"; }, "UTF-8"},
      {"description too long",
       [](ActionModel& a) { a.description = std::string(kMaxActionNameBytes + 1, 'd'); },
       "at most 1024"},
      {"arguments per item", [](ActionModel& a) { a.arguments = "perItem"; }, nullptr},
      {"arguments in the command's spelling", [](ActionModel& a) { a.arguments = "per-item"; },
       "not \"per-item\""},
      {"arguments of no kind", [](ActionModel& a) { a.arguments = ""; }, "\"joined\""},
      {"run in a terminal", [](ActionModel& a) { a.runIn = "terminal"; }, nullptr},
      {"run in no known place", [](ActionModel& a) { a.runIn = "window"; }, "not \"window\""},
      {"theme icon", [](ActionModel& a) { a.iconName = "image-x-generic"; }, nullptr},
      {"theme icon as a path", [](ActionModel& a) { a.iconName = "/usr/x.png"; }, "without /"},
      {"translated name",
       [](ActionModel& a) {
         a.localizedNames = {{"de", "Packen"}};
       },
       nullptr},
      {"translated name without language",
       [](ActionModel& a) {
         a.localizedNames = {{"", "x"}};
       },
       "needs a language"},
      {"translated name not UTF-8",
       [](ActionModel& a) {
         a.localizedNames = {{"de", "\xff"}};
       },
       "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts afresh from an action that can be stored, so a refusal can come only from the row's
    // own change and nothing carries over between rows.
    ActionModel action = script("/bin/sh", "echo");
    c.change(action);
    Status refused = checkActionToStore(action);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(refused.ok()) << refused.message();
    } else {
      // Ends the test if the action was accepted, as there would then be no refusal text to
      // search.
      ASSERT_FALSE(refused.ok());
      EXPECT_NE(refused.message().find(c.refusal), std::string::npos) << refused.message();
    }
  }
  // An application's Exec line decides how it gets the items.
  ActionModel application("/usr/bin/gimp");
  // Set on an application, where the field itself is the mistake: the refusal expected speaks of
  // script actions, not of the value's spelling.
  application.arguments = "separate";
  EXPECT_NE(checkActionToStore(application).message().find("for script actions"),
            std::string::npos);
  // Cleared before runIn is set. Otherwise `arguments` would still bring the same refusal and the
  // next expectation would pass without runIn being looked at.
  application.arguments.reset();
  application.runIn = "terminal";
  EXPECT_NE(checkActionToStore(application).message().find("for script actions"),
            std::string::npos);
}

// Puts a script in the shell's place that sleeps for 30 seconds whatever it is asked to parse, and
// expects the check to come back without a verdict.
TEST(ActionChecksTest, ASyntaxCheckThatDoesNotEndIsStopped) {
  TempFolder folder;
  const std::filesystem::path shell = folder.path() / "sh";
  // With exec, sleep takes over the process of the script instead of running as its child, so
  // ending that one process leaves no sleeper behind. The file is called sh so that it goes by the
  // name of a shell whose scripts are parsed.
  writeFile(shell, "#!/bin/sh\nexec sleep 30\n");
  // The file needs its execute bit, or it could not be started as a shell at all and the test
  // would not reach the waiting.
  ASSERT_EQ(chmod(shell.c_str(), 0700), 0);
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  // nullopt stands for "nothing to report", which keeps a hanging shell from being shown to the
  // user as a syntax error.
  EXPECT_EQ(programs->checkScriptSyntax(shell.string(), "echo"), std::nullopt);
}

// The settings window checks its rows on worker threads: checks at once through one
// ProgramChecks each get the verdict of their own action, not that of another's shell.
TEST(ActionChecksTest, ChecksFromSeveralThreadsAtOnceEachGetTheirOwnVerdict) {
  struct Case {
    ActionModel action;
    const char* warning;  // part of the one warning, or nullptr for none
  };
  // Neighbouring rows expect different results, so a verdict handed to the wrong thread shows up
  // as a mismatch.
  const Case cases[] = {
      {script("/bin/sh", "if then\n"), "syntax error"},
      {script("bash", "echo fine\n"), nullptr},
      {script("/usr/bin/nosuchshell", "echo"), "No such file"},
      {script("dash", "for f in; do\n"), "syntax error"},
  };
  std::unique_ptr<ProgramChecks> programs = makeLinuxProgramChecks();
  constexpr std::size_t kThreads = 6;
  // Holds one list of mistakes per thread. The outer vector has its full size before the threads
  // start and is not resized, so the threads write to separate elements and need no lock.
  std::vector<std::vector<std::string>> wrong(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    // `t` is copied because the loop goes on changing it while the thread runs. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // out of scope.
    threads.emplace_back([&, t] {
      // Three rounds of four rows make 12 checks per thread, 72 in total through the one
      // ProgramChecks.
      for (std::size_t i = 0; i < 3 * std::size(cases); ++i) {
        // The offset makes threads start at different rows: thread 0 begins with row 0, thread 1
        // with row 1, and thread 5 again with row 1, since 5 % 4 is 1. Different shells are thus
        // likely to be checked at the same moment.
        const Case& c = cases[(t + i) % std::size(cases)];
        std::vector<std::string> warnings = actionWarnings(c.action, *programs);
        const bool right =
            c.warning == nullptr
                ? warnings.empty()
                : warnings.size() == 1 && warnings[0].find(c.warning) != std::string::npos;
        // Mistakes are only noted here, with the script they belong to, and are turned into
        // failures by the main thread after the join.
        if (!right) {
          wrong[t].push_back(c.action.script + " -> " +
                             (warnings.empty() ? "nothing" : warnings[0]));
        }
      }
    });
  }
  // Joining must come before `wrong` is read, and destroying a thread that was not joined would
  // end the process.
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& mistakes : wrong) {
    EXPECT_TRUE(mistakes.empty()) << mistakes.front();
  }
}

}  // namespace
}  // namespace quoxel
