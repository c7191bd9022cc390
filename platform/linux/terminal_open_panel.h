#ifndef QUOXEL_PLATFORM_LINUX_TERMINAL_OPEN_PANEL_H_
#define QUOXEL_PLATFORM_LINUX_TERMINAL_OPEN_PANEL_H_

#include <memory>
#include <string>

#include "platform/open_panel.h"

namespace quoxel {

// What the panel talks to, taken from the process by default.
struct TerminalPanelEnvironment {
  int input = 0;                 // where answers are read (a terminal or not)
  int output = 2;                // where the prompt and messages go
  bool hasDisplay = false;       // DISPLAY or WAYLAND_DISPLAY is set
  std::string workingDirectory;  // relative answers are taken from here
};

TerminalPanelEnvironment terminalPanelEnvironmentFromProcess();

// An open panel without a window of its own. The answer comes from, in this order:
// - `folder`, when not empty (a command-line option);
// - a prompt "Choose a folder [<start>]: " when the input is a terminal (an empty answer takes
//   the start folder, the end of input cancels);
// - zenity, else kdialog, when a display exists and the program is on $PATH;
// otherwise the panel cancels. The answer must be an existing folder (or file, as the options
// allow); anything else cancels with a message on the output. Relative answers count from the
// working directory. begin() blocks until the answer is known and runs the completion on the
// caller's thread before it returns.
std::unique_ptr<OpenPanel> makeTerminalOpenPanel(std::string folder);
std::unique_ptr<OpenPanel> makeTerminalOpenPanel(std::string folder,
                                                 TerminalPanelEnvironment environment);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_TERMINAL_OPEN_PANEL_H_
