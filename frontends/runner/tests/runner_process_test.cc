// QuoxelRunner run as a real process in a throwaway home.
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/url_components.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/linux_platform.h"

namespace quoxel {
namespace {

struct Outcome {
  // Stays -1 when the process did not exit by itself, for example when a signal ended it, so it
  // cannot be taken for a real exit code.
  int exitCode = -1;
  std::string err;
  std::string out;
};

// Gives each test its own folder tree and runs the built runner in it with an environment made
// from scratch. Tests prepare settings and check results from their own process through suite(),
// which works on the same files as the runner, so nothing passes between the two but files,
// arguments and output.
class RunnerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a string constant, because g_mkdtemp writes the chosen name over the X's.
    char pattern[] = "/tmp/quoxel-runner-XXXXXX";
    root_ = g_mkdtemp(pattern);
    for (const char* folder : {"home", "config", "data", "cache", "runtime", "work"}) {
      std::filesystem::create_directories(root_ + "/" + folder);
    }
    // The runtime folder has to be closed to everyone but its owner, whatever the umask left.
    g_chmod((root_ + "/runtime").c_str(), 0700);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  Outcome run(const std::string& request) {
    // The child gets these variables and no others. Without DISPLAY, WAYLAND_DISPLAY or a session
    // bus address the runner can neither open a window nor post to other programs, and the memory
    // backend keeps GSettings away from the user's own settings.
    std::vector<std::string> environment = {"HOME=" + root_ + "/home",
                                            "XDG_CONFIG_HOME=" + root_ + "/config",
                                            "XDG_DATA_HOME=" + root_ + "/data",
                                            "XDG_CACHE_HOME=" + root_ + "/cache",
                                            "XDG_RUNTIME_DIR=" + root_ + "/runtime",
                                            "PATH=/usr/bin:/bin",
                                            "GSETTINGS_BACKEND=memory"};
    // Holds pointers into the strings of environment, which must not change or go away before the
    // spawn. The list ends with a null pointer, as exec expects.
    std::vector<const char*> envp;
    for (const std::string& entry : environment) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    const char* argv[] = {QUOXEL_RUNNER_PATH, request.c_str(), nullptr};
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Standard input is /dev/null, as when the desktop starts the runner.
    EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), const_cast<gchar**>(envp.data()),
                             G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, &error))
        << (error ? error->message : "");
    g_clear_error(&error);
    Outcome outcome;
    // The wait status packs the exit code together with other facts, so it is decoded only after a
    // normal exit.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = err ? err : "";
    outcome.out = out ? out : "";
    g_free(err);
    g_free(out);
    return outcome;
  }

  // `request` with the proof the extension adds: a file of the private folder, 0600, holding the
  // request's text.
  std::string proven(const std::string& request, const std::string& token = "5EED-0001") {
    const std::string folder = root_ + "/runtime/quoxel";
    // Does nothing when the folder is already there, so proven can be called several times in one
    // test.
    std::filesystem::create_directory(folder);
    g_chmod(folder.c_str(), 0700);
    const std::string file = folder + "/runner-proof-" + token;
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the runner starts.
    std::ofstream(file) << request;
    g_chmod(file.c_str(), 0600);
    // The file holds the request as it was before the proof is appended: "addFolder?folder=/x"
    // goes into the file and "addFolder?folder=/x&proof=5EED-0001" to the runner. A request
    // without a query gets "?" instead of "&".
    return request + (request.find('?') == std::string::npos ? "?" : "&") + "proof=" + token;
  }

  // Reads the stored settings as another process would.
  std::unique_ptr<DefaultsSuite> suite() {
    // Changes the environment of the test process itself, so that the platform created next uses
    // the throwaway settings and not those of whoever runs the tests.
    g_setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), TRUE);
    // Kept in a member so that the platform outlives this call; the next call replaces it with a
    // new one.
    linux_ = LinuxPlatform::create({});
    return linux_->platform().defaults.initWithSuiteName(kSharedSuiteName);
  }

  std::vector<std::string> storedFolders() {
    SharedBytes bytes = suite()->dataForKey("folders");
    // A list that was never stored counts as an empty one.
    if (!bytes) return {};
    std::vector<std::string> folders;
    auto records = decodeFolderList(textView(*bytes));
    // An unreadable list fails the test here, and value_or below then lets the loop run over
    // nothing.
    EXPECT_TRUE(records);
    for (const FolderModel& record : records.value_or(std::vector<FolderModel>{})) {
      EXPECT_TRUE(record.isEnabled);
      // path() leaves off the trailing slash, so callers compare with root_ + "/work".
      folders.push_back(record.folder.path());
    }
    return folders;
  }

  // A program at `app` that writes its arguments, one a line, to `record` once it has them all.
  void writeRecordingProgram(const std::string& app, const std::string& record) {
    // The rename stays within one folder and is therefore atomic. recordedLines waits only for the
    // name to appear, so without it a half-written list could be read.
    std::ofstream(app) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part'\nmv '"
                       << record << ".part' '" << record << "'\n";
    g_chmod(app.c_str(), 0755);
  }

  // The lines `record` holds once it is there (empty after 4 s without it).
  std::vector<std::string> recordedLines(const std::string& record) {
    // The program may still be at work after the runner has exited, so the file is polled for: at
    // most 200 waits of 20 ms.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(record); ++wait) g_usleep(20000);
    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  std::string root_;
  std::unique_ptr<LinuxPlatform> linux_;
};

TEST_F(RunnerProcessTest, AddFolderAddsAnEnabledRecordOnce) {
  const std::string work = root_ + "/work";
  Outcome added = run(proven("quoxelrunner://addFolder?folder=" + work));
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // No session bus here: the folder is saved anyway, with a warning.
  EXPECT_NE(added.err.find("warning"), std::string::npos) << added.err;
  EXPECT_EQ(storedFolders(), std::vector<std::string>{work});

  // The first run used up its proof, so the file has to be written anew even though the request
  // and the token are the same.
  Outcome again = run(proven("quoxelrunner://addFolder?folder=" + work));
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err.find("warning"), std::string::npos) << "nothing changed, nothing to post";
  EXPECT_EQ(storedFolders(), std::vector<std::string>{work});
}

TEST_F(RunnerProcessTest, AddFolderNeverReplacesAListItCannotRead) {
  // Valid JSON, but with a number where the folder's text belongs, so it cannot be decoded as a
  // folder list.
  ASSERT_TRUE(suite()->setObject("folders", bytesFromText("[{\"folder\": 7}]")).ok());
  const std::string settings = root_ + "/config/quoxel/K7XQ2WMT4R.quoxel.plist";
  std::ifstream before(settings, std::ios::binary);
  std::stringstream original;
  original << before.rdbuf();

  Outcome refused = run(proven("quoxelrunner://addFolder?folder=" + root_ + "/work"));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("left as it is"), std::string::npos) << refused.err;
  std::ifstream after(settings, std::ios::binary);
  std::stringstream unchanged;
  unchanged << after.rdbuf();
  // Compares the whole file byte by byte, which would also catch a list that was only written out
  // again in another form.
  EXPECT_EQ(unchanged.str(), original.str());
}

TEST_F(RunnerProcessTest, AddFolderGivesUpOnASettingsLockHeldByAnotherProgram) {
  // This write also brings the lock file into being: the open below has no O_CREAT and would fail
  // without it.
  ASSERT_TRUE(suite()->setObject("folders", bytesFromText("[]")).ok());
  const std::string lock = root_ + "/config/quoxel/.K7XQ2WMT4R.quoxel.plist.lock";
  const int held = g_open(lock.c_str(), O_RDWR | O_CLOEXEC, 0);
  ASSERT_GE(held, 0);
  // flock locks belong to the open file, not to the user or path, so the runner's own open of the
  // same file has to wait or give up.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Outcome refused = run(proven("quoxelrunner://addFolder?folder=" + root_ + "/work"));
  // Closing the descriptor lets go of the lock before storedFolders turns to the same settings.
  close(held);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(lock), std::string::npos) << refused.err;
  EXPECT_EQ(storedFolders(), std::vector<std::string>{});
}

TEST_F(RunnerProcessTest, WithoutTheExtensionsProofAFolderIsNotAddedWhereNobodyCanBeAsked) {
  const std::string request = "quoxelrunner://addFolder?folder=" + root_ + "/work";
  // Written before the refused runs and used after them, so it also shows that failed requests
  // with other tokens leave this proof alone.
  const std::string fromExtension = proven(request);
  // Called only for the file it writes: a proof named 0124 that holds a request for another
  // folder.
  proven("quoxelrunner://addFolder?folder=/", "0124");
  const struct {
    const char* what;
    std::string request;
  } refused[] = {
      {"no proof", request},
      {"a proof nobody wrote", request + "&proof=0123"},
      {"the proof of another request", request + "&proof=0124"},
  };
  for (const auto& c : refused) {
    Outcome outcome = run(c.request);
    EXPECT_EQ(outcome.exitCode, 1) << c.what << "\n" << outcome.err;
    // With no display to ask on, the question ends up on standard error and the answer counts as
    // no.
    EXPECT_NE(outcome.err.find("to the watched folders?"), std::string::npos) << outcome.err;
    EXPECT_TRUE(storedFolders().empty()) << c.what;
  }
  Outcome added = run(fromExtension);
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(storedFolders(), std::vector<std::string>{root_ + "/work"});
  // The proof 0124 is gone as well: it was used up by the request it did not match, so it cannot
  // be tried again.
  EXPECT_TRUE(std::filesystem::is_empty(root_ + "/runtime/quoxel")) << "each proof is used up";
}

// Without a display the output goes to standard output; only Quoxel's own runs, whose output
// lies in the private folder, are shown, and each output file is taken once.
TEST_F(RunnerProcessTest, ShowOutputShowsTheOutputOfQuoxelsOwnRunsOnce) {
  const std::string file = root_ + "/runtime/quoxel/script-output-1";
  const std::string request = "quoxelrunner://showOutput?title=Tidy%20up&status=" +
                              percentEncodeQueryComponent("the script exited with status 3") +
                              "&cut=true&file=" + file;
  // Has to come before the output file is written, because proven also creates the private folder
  // the file lies in.
  const std::string fromExtension = proven(request);
  // The byte 0xFF is not valid UTF-8. It must come out on standard output as it went in, neither
  // replaced nor cutting the text short.
  std::ofstream(file) << "hello\nerror: \xff\n";
  g_chmod(file.c_str(), 0600);

  Outcome refused = run(request);
  EXPECT_EQ(refused.exitCode, 1) << refused.err;
  EXPECT_NE(refused.err.find("did not come from Quoxel's menu"), std::string::npos) << refused.err;
  // A refused request must not use up the output, or the genuine request below would find nothing
  // to show.
  EXPECT_TRUE(std::filesystem::exists(file));

  Outcome shown = run(fromExtension);
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  // The title and status come decoded from the query, the second line appears because of cut=true,
  // and the file's text follows unchanged.
  EXPECT_EQ(shown.out,
            "\u201cTidy up\u201d failed: the script exited with status 3\nOnly the first MiB of "
            "the output is shown; the rest was cut.\nhello\nerror: \xff\n");
  EXPECT_FALSE(std::filesystem::exists(file)) << "the output is shown once";

  // A file outside the private folder is not read, proof or not.
  const std::string elsewhere = root_ + "/work/output";
  std::ofstream(elsewhere) << "secret";
  g_chmod(elsewhere.c_str(), 0600);
  // The proof is good here and has a token of its own, so the place of the file is the only reason
  // left to refuse it.
  Outcome outside = run(proven("quoxelrunner://showOutput?title=T&file=" + elsewhere, "5EED-0002"));
  EXPECT_EQ(outside.exitCode, 1) << outside.err;
  EXPECT_EQ(outside.out, "");
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

TEST_F(RunnerProcessTest, BadRequestsFailWithAClearMessage) {
  // Exit code 2 stands for requests that cannot be read, 1 for those that were read but cannot be
  // carried out. None carries a proof, and the missing folder is still reported as such and not
  // asked about, so that check comes before the question.
  struct Case {
    std::string request;
    int exitCode;
    const char* says;
  } cases[] = {
      {"quoxelrunner://format?disk=/", 2, "unknown request"},
      {"quoxelrunner://addFolder?folder=work", 2, "absolute path"},
      {"quoxelrunner://runApp?hidesOthers=true", 2, "application's path"},
      {"quoxelrunner://addFolder?folder=" + root_ + "/missing", 1, "is not a folder"},
      // No folder given, no terminal and no display to ask on.
      {"quoxelrunner://addFolder", 1, "no folder was chosen"},
      {"quoxelrunner://runApp?path=" + root_ + "/missing-app&hidesOthers=false&item=/x", 1,
       "missing-app"},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(c.request);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.request << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.request << "\n" << outcome.err;
  }
  EXPECT_TRUE(storedFolders().empty());
}

TEST_F(RunnerProcessTest, RunAppOpensTheItemsWithAConfiguredProgram) {
  const std::string record = root_ + "/work/arguments";
  const std::string app = root_ + "/work/viewer";
  // Writes each argument on a line of its own, so a name split at its space would show up as an
  // extra line.
  writeRecordingProgram(app, record);
  const std::string first = root_ + "/work/a b.txt";
  const std::string second = root_ + "/work/c.txt";
  // The first name contains a space and is encoded for the query; the program must receive it
  // decoded and as one argument.
  const std::string request = "quoxelrunner://runApp?path=" + app +
                              "&hidesOthers=true&item=" + percentEncodeQueryComponent(first) +
                              "&item=" + second;

  // Not yet the application of an action: refused, nothing started.
  Outcome refused = run(request);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("is not the application of an enabled action"), std::string::npos)
      << refused.err;
  ASSERT_TRUE(
      suite()->setObject("actions", bytesFromText(encodeActionList({ActionModel(app)}))).ok());
  // Nor are the items in a watched folder yet.
  std::ofstream(first) << "a";
  std::ofstream(second) << "c";
  Outcome outside = run(request);
  EXPECT_EQ(outside.exitCode, 1);
  EXPECT_NE(outside.err.find("is not in a folder Quoxel watches"), std::string::npos)
      << outside.err;
  // The trailing slash makes this the URL of a folder.
  const FolderModel work(Url::fileURLWithPath(root_ + "/work/"), true);
  ASSERT_TRUE(suite()->setObject("folders", bytesFromText(encodeFolderList({work}))).ok());

  Outcome opened = run(request);
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  // A program takes paths, not file URLs.
  EXPECT_EQ(recordedLines(record), (std::vector<std::string>{first, second}));
}

TEST_F(RunnerProcessTest, RunAppMatchesWatchedFoldersByWholeNamesAndOpensWhatItChecked) {
  const std::string work = root_ + "/work";
  // The program and its record lie outside the watched folder on purpose: only items have to be
  // inside one, while the application is checked against the actions.
  const std::string app = root_ + "/viewer";
  const std::string record = root_ + "/arguments";
  writeRecordingProgram(app, record);
  ASSERT_TRUE(
      suite()->setObject("actions", bytesFromText(encodeActionList({ActionModel(app)}))).ok());
  const FolderModel watched(Url::fileURLWithPath(work + "/"), true);
  ASSERT_TRUE(suite()->setObject("folders", bytesFromText(encodeFolderList({watched}))).ok());
  // A sibling whose name begins with the watched folder's name.
  std::filesystem::create_directories(root_ + "/workX");
  // The path begins with the text of the watched folder, "/work", but its folder is named "workX".
  // A plain prefix comparison would accept it.
  std::ofstream(root_ + "/workX/secret") << "s";
  // Must exist for the last request: paths are resolved through the file system, where "sub/.."
  // leads back only if sub is there.
  std::filesystem::create_directories(work + "/sub");
  std::ofstream(work + "/c.txt") << "c";
  auto runApp = [&](const std::string& item) {
    return run("quoxelrunner://runApp?path=" + app + "&hidesOthers=false&item=" + item);
  };

  // The second spelling does begin with the watched folder and a slash, and leaves it again
  // through "..".
  for (const std::string& outside : {root_ + "/workX/secret", work + "/../workX/secret"}) {
    Outcome refused = runApp(outside);
    EXPECT_EQ(refused.exitCode, 1) << outside << "\n" << refused.err;
    EXPECT_NE(refused.err.find("is not in a folder Quoxel watches"), std::string::npos)
        << refused.err;
  }
  // A program started by mistake would need a moment to write its record, so looking at once could
  // miss it.
  g_usleep(200000);
  EXPECT_FALSE(std::filesystem::exists(record)) << "nothing was opened";

  // The program is given the path that was checked, not the request's spelling of it.
  Outcome opened = runApp(work + "/sub/../c.txt");
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_EQ(recordedLines(record), std::vector<std::string>{work + "/c.txt"});
}

TEST_F(RunnerProcessTest, ARequestFileIsReadOnceFromThePrivateFolderOnly) {
  const std::string privateFolder = root_ + "/runtime/quoxel";
  std::filesystem::create_directory(privateFolder);
  g_chmod(privateFolder.c_str(), 0700);
  const std::string work = root_ + "/work";
  auto requestFile = [&](const std::string& path) {
    // Each file holds a request with a valid proof, so a refusal below can only be due to the file
    // itself and where it lies.
    std::ofstream(path) << proven("quoxelrunner://addFolder?folder=" + work);
    return path;
  };

  const std::string file = requestFile(privateFolder + "/runner-request-1");
  // The argument is a path here and not a link; the runner takes the request from the file's text.
  Outcome served = run(file);
  EXPECT_EQ(served.exitCode, 0) << served.err;
  EXPECT_EQ(storedFolders(), std::vector<std::string>{work});
  EXPECT_FALSE(std::filesystem::exists(file)) << "a request runs once";

  const std::string outside = requestFile(root_ + "/work/runner-request-2");
  const std::string link = privateFolder + "/runner-request-3";
  // The link lies in the private folder but leads to a request outside it, so checking the folder
  // of the name alone is not enough.
  std::filesystem::create_symlink(outside, link);
  std::filesystem::create_directory(privateFolder + "/runner-request-4");
  // A request file that is turned down gives exit code 2, like a request that cannot be read,
  // because no request was ever obtained from it.
  const struct {
    std::string argument;
    const char* says;
  } refused[] = {
      {outside, "it is not in the private folder"},
      {link, "it is a symbolic link"},
      {privateFolder + "/runner-request-4", "it is not a regular file"},
      {privateFolder + "/missing", "No such file or directory"},
  };
  for (const auto& c : refused) {
    Outcome outcome = run(c.argument);
    EXPECT_EQ(outcome.exitCode, 2) << c.argument << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
  // Request files are removed when taken. This one was named both directly and through the link,
  // and must survive both.
  EXPECT_TRUE(std::filesystem::exists(outside));
}

}  // namespace
}  // namespace quoxel
