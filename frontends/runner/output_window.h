#ifndef QUOXEL_FRONTENDS_RUNNER_OUTPUT_WINDOW_H_
#define QUOXEL_FRONTENDS_RUNNER_OUTPUT_WINDOW_H_

#include "frontends/runner/core/runner_commands.h"

namespace quoxel {

// A ShowScriptOutput for the runner: a GTK 4 window with the status line, the note that the
// output was cut, the output in a read-only text view (selectable, copied with Ctrl+C or the
// Copy button, which copies all of it) and a Close button (Escape closes too). Returns when
// the window is closed; false when no display can be opened. Main thread only.
bool showOutputWindow(const ScriptOutputView& view);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_OUTPUT_WINDOW_H_
