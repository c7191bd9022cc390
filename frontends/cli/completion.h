#ifndef QUOXEL_FRONTENDS_CLI_COMPLETION_H_
#define QUOXEL_FRONTENDS_CLI_COMPLETION_H_

#include <CLI/App.hpp>
#include <string>
#include <vector>

#include "frontends/cli/cli_context.h"

namespace quoxel::cli {

// `quoxel __complete WORD...`: what may follow `quoxel WORD...` on a command line, for the shells'
// completion scripts. The last word is the one being typed (empty for a new word); the others
// come before it. Prints one candidate that starts with the last word per line,
// "CANDIDATE<tab>DESCRIPTION", or a single line "@files" or "@dirs" when the word is a path the
// shell completes itself. Candidates are the commands and verbs, options (for a word starting
// with "-": the command's own, then the global ones), and the values an operand or option takes
// by its kind (its CLI11 type name):
//   DIR / FILE, PATH, SHELL   @dirs / @files
//   UUID                      the actions' UUIDs, described by their names
//   FOLDER                    the watched folders' paths
//   A|B|C                     the words A, B and C
// Always exits kExitSuccess.
int completeCommand(CliContext& context, const CLI::App& program,
                    const std::vector<std::string>& words);

}  // namespace quoxel::cli

#endif  // QUOXEL_FRONTENDS_CLI_COMPLETION_H_
