// The quoxel command (command_line.h).
#include "frontends/cli/command_line.h"

int main(int argc, char** argv) { return quoxel::cli::runCommandLine(argc, argv); }
