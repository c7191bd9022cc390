// `quoxel defaults write KEY --json TEXT` with arbitrary TEXT, run in-process as the command runs
// it, then the readers of that value: a text the command takes is stored whole and reads back
// unchanged, and `defaults read`, `settings --json` (every setting decoded) and `defaults delete`
// end without a crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "frontends/cli/commands.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"

namespace {

using quoxel::cli::CliContext;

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

int run(int (*command)(CliContext&), std::vector<std::string> args) {
  CliContext context(quoxel::cli::GlobalOptions{}, std::move(args));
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
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int written = run(quoxel::cli::defaultsCommand, {"write", key, "--json", text});
  if (written == quoxel::cli::kExitSuccess) {
    auto suite =
        quoxel::makePlistFileDefaults(configHome())->initWithSuiteName(quoxel::kSharedSuiteName);
    quoxel::SharedBytes stored = suite->dataForKey(key);
    if (!stored || std::string(quoxel::textView(*stored)) != text) std::abort();
  }
  run(quoxel::cli::defaultsCommand, {"read", key});
  run(quoxel::cli::settingsCommand, {"--json"});
  run(quoxel::cli::defaultsCommand, {"delete", key});
  return 0;
}
