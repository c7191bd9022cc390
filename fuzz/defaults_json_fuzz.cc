// `quoxel defaults write KEY --json TEXT` with arbitrary TEXT, run in-process as the command runs
// it (the command line's parsing is its library's), then the readers of that value: a text the
// command takes is stored whole and reads back unchanged, and `defaults read` and `settings
// --json` (every setting decoded) end without a crash.
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "frontends/cli/commands.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"

namespace {

constexpr const char* kKeys[] = {"actions", "folders", "showQuoxel", "collapseContextMenu"};

// Swallows what the commands print.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

std::string& configHome() {
  static std::string* const home = new std::string;
  return *home;
}

// Runs a command with these operands and options, as the command line would have it.
int run(int (*command)(quoxel::cli::CliContext&), std::vector<std::string> operands,
        std::map<std::string, std::vector<std::string>> values, std::set<std::string> flags) {
  quoxel::cli::ParsedArguments arguments;
  arguments.positional = std::move(operands);
  arguments.values = std::move(values);
  arguments.flags = std::move(flags);
  quoxel::cli::CliContext context(quoxel::cli::GlobalOptions{}, std::move(arguments));
  return command(context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed when possible: every write syncs the file.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "quoxel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  configHome() = pattern;
  // A crash keeps the folder (it may help); a finished run leaves nothing behind.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(configHome(), ignored);
  });
  ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
  // No bus: the notification after a write fails at once, with a warning.
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("DISPLAY");
  static NullBuffer discard;
  std::cout.rdbuf(&discard);
  std::cerr.rdbuf(&discard);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string key = kKeys[data[0] % 4];
  // An argument ends at its first NUL, as every program's arguments do.
  const char* rest = reinterpret_cast<const char*>(data) + 1;
  const std::string text(rest, ::strnlen(rest, size - 1));
  if (run(quoxel::cli::defaultsWriteCommand, {key}, {{"json", {text}}}, {}) ==
      quoxel::cli::kExitSuccess) {
    auto suite =
        quoxel::makePlistFileDefaults(configHome())->initWithSuiteName(quoxel::kSharedSuiteName);
    quoxel::SharedBytes stored = suite->dataForKey(key);
    if (!stored || std::string(quoxel::textView(*stored)) != text) std::abort();
  }
  run(quoxel::cli::defaultsReadCommand, {key}, {}, {});
  run(quoxel::cli::settingsCommand, {}, {}, {"json"});
  return 0;
}
