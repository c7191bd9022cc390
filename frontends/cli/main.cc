// The quoxel command (command_line.h).
#include "frontends/cli/command_line.h"
#include "platform/linux/local_vfs.h"

int main(int argc, char** argv) {
  // The command reaches local files only; a silent session bus must not hold it.
  quoxel::useLocalFileSystemOnly();
  return quoxel::cli::runCommandLine(argc, argv);
}
