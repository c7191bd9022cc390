#ifndef QUOXEL_FRONTENDS_RUNNER_RUNNER_DISPLAY_H_
#define QUOXEL_FRONTENDS_RUNNER_RUNNER_DISPLAY_H_

namespace quoxel {

// Whether the runner can show windows, GTK initialised on the first call that finds a display.
// Without a display named in the environment (DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET, or a
// backend chosen with GDK_BACKEND) GTK is not initialised at all: it would start setting up
// fonts on a thread of its own, which a runner that only prints its failure leaves half done
// when it exits. Main thread only.
bool runnerHasDisplay();

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_RUNNER_DISPLAY_H_
