#ifndef QUOXEL_PLATFORM_LINUX_LINUX_TERMINALS_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_TERMINALS_H_

#include <memory>

#include "platform/terminals.h"

namespace quoxel {

// The terminal, found at every call in this order:
// 1. `xdg-terminal-exec` in PATH, which takes the command as it is;
// 2. the setting of the desktop XDG_CURRENT_DESKTOP names: GNOME's, Cinnamon's and MATE's default
//    terminal in GSettings (`exec`, with `exec-arg`, else "-e", before the command), where that
//    schema is installed; KDE's `TerminalApplication` in the [General] group of kdeglobals (the
//    user's, then those of XDG_CONFIG_DIRS; Konsole when none sets it), with "-e";
// 3. `x-terminal-emulator`, the system's choice on Debian, with "-e".
// A program a setting names is used only when it is found (findProgram); else the next step.
std::unique_ptr<Terminals> makeLinuxTerminals();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_TERMINALS_H_
