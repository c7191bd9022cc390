#ifndef QUOXEL_FRONTENDS_CLI_COMMAND_LINE_H_
#define QUOXEL_FRONTENDS_CLI_COMMAND_LINE_H_

namespace quoxel::cli {

// The quoxel command line: `quoxel [--verbose] [--bundle DIR] COMMAND [VERB] OPERANDS OPTIONS`,
// with `--help` at every level and `--version`; options take `--name value` or `--name=value`.
// Runs the command named and returns its exit code: kExitSuccess, kExitNo, or kExitUsage for a
// command line that does not parse (one line on stderr). Without a command, the overview.
int runCommandLine(int argc, char** argv);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_COMMAND_LINE_H_
