#ifndef QUOXEL_FRONTENDS_CLI_CLI_CONTEXT_H_
#define QUOXEL_FRONTENDS_CLI_CLI_CONTEXT_H_

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/linux_platform.h"

namespace quoxel::cli {

// Exit codes of every subcommand.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitNo = 1;  // the answer is "no"/"false", or the operation failed
inline constexpr int kExitUsage = 2;

// Options given before the subcommand.
struct GlobalOptions {
  bool verbose = false;
  std::string bundlePath;  // --bundle DIR; "" finds the bundle from the program
};

// What the command line gave a command: its operands, flags and options with values, by the
// option's long name without dashes ("json", "name").
struct ParsedArguments {
  std::vector<std::string> positional;  // the operands, in order
  std::set<std::string> flags;
  std::map<std::string, std::vector<std::string>> values;  // in the order given

  bool has(const std::string& name) const { return flags.count(name) || values.count(name); }
  // The last value given for `name`, or nullopt.
  std::optional<std::string> value(const std::string& name) const;
};

// What one run of the command works with.
class CliContext {
 public:
  CliContext(GlobalOptions options, ParsedArguments arguments);

  const GlobalOptions& options() const { return options_; }
  const ParsedArguments& arguments() const { return arguments_; }

  // Options for the platform, taken from the global options; a command may adjust them (say,
  // the folder that answers an open panel) before its first call to platform().
  LinuxPlatformOptions& platformOptions() { return platformOptions_; }
  // The Linux platform, made on the first call.
  Platform& platform();

 private:
  GlobalOptions options_;
  ParsedArguments arguments_;
  LinuxPlatformOptions platformOptions_;
  std::unique_ptr<LinuxPlatform> platform_;
};

// Prints "quoxel: MESSAGE" on stderr and returns `exitCode`.
int fail(std::string_view message, int exitCode);
// Prints "quoxel: warning: MESSAGE" on stderr.
void warn(std::string_view message);

// `path` made absolute against the working directory, "." and ".." segments removed lexically
// (symlinks are kept as the user named them).
std::string absolutePath(std::string_view path);

// The whole content of the file the user named at `path` (unbounded), or nullopt with the reason
// in `error`.
std::optional<std::string> readUserFile(const std::string& path, std::string* error);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_CLI_CONTEXT_H_
