#!/usr/bin/python3
"""The output window of a script action, along the user's way: an action stored with
`quoxel actions add-script --run-in output` is chosen in the menu (`quoxel menu --choose`), its
script writes to standard output and standard error and fails, and the runner's window shows all
of it, in order, with how it ended. Driven through the accessibility tree (AT-SPI) on a virtual
display with a private D-Bus session and a throwaway home: the text is read from the window, the
Copy button puts it on the clipboard (read back by another client), and Close ends the runner.

Usage: output_window_test.py BUILD_DIR
Exit status: 0 passed, 1 failed, 77 skipped (a program the test needs is missing).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "settings", "tests"))
import settings_window_test as harness  # noqa: E402  (the windows' harness)

SCRIPT = 'echo "first line"; echo "an error" >&2; printf "%s\\n" "$@"; exit 3'
TITLE = "Output of \u201cDisk Check\u201d"
# Another client of the display reads the clipboard.
READ_CLIPBOARD = """
import gi
gi.require_version("Gtk", "4.0")
from gi.repository import Gdk, GLib, Gtk
Gtk.init()
loop = GLib.MainLoop()
def done(clipboard, result):
    try:
        print(clipboard.read_text_finish(result), end="")
    finally:
        loop.quit()
Gdk.Display.get_default().get_clipboard().read_text_async(None, done)
GLib.timeout_add_seconds(10, loop.quit)
loop.run()
"""


class RunnerWindow(harness.Window):
    def application(self):
        for application in self.atspi.Registry.getDesktop(0):
            if application is not None and application.name == "quoxelrunner":
                application.clear_cache()
                return application
        return None


def run(session):
    import pyatspi  # after the session's bus is in the environment

    window = RunnerWindow(pyatspi)
    harness.wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0,
                     "the accessibility bus")
    work = os.path.join(session.home, "Work")
    os.makedirs(work)
    item = os.path.join(work, "a b.txt")
    open(item, "w").close()
    session.quoxel("folders", "add", work)
    session.quoxel("actions", "add-script", "Disk Check", "--shell", "/bin/sh", "--script", SCRIPT,
                   "--arguments", "separate", "--run-in", "output")
    chosen = session.spawn([os.path.join(session.bundle, "quoxel"), "menu", "--choose", "0",
                            "--select", item], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True)
    view = window.control(TITLE, "text", TITLE, exact=True)
    text = view.queryText().getText(0, -1)
    harness.check(text == "first line\nan error\n" + item + "\n", "the window shows %r" % text)
    window.control(TITLE, "label", "\u201cDisk Check\u201d failed: the script exited with status 3",
                   exact=True)
    harness.check(window.find(window.toplevel(TITLE), "label", "Only the first") is None,
                  "a note that the output was cut, for an output that was not")
    harness.check(pyatspi.STATE_EDITABLE not in view.getState().getStates(),
                  "the output can be changed")

    window.press(TITLE, "push button", "Copy", exact=True)
    copied = harness.wait_for(lambda: subprocess.run(
        ["/usr/bin/python3", "-c", READ_CLIPBOARD], env=session.env, capture_output=True,
        text=True, timeout=20).stdout, "the copied output")
    harness.check(copied == text, "the clipboard holds %r" % copied)

    window.press(TITLE, "push button", "Close", exact=True)
    harness.wait_for(lambda: window.toplevel(TITLE) is None, "the window to close")
    out, err = chosen.communicate(timeout=30)
    # The choice reports the script's failure; the window told the user.
    harness.check(chosen.returncode == 1, "quoxel menu --choose: %s %s" % (chosen.returncode, err))
    private = os.path.join(session.runtime, "quoxel")
    left = [name for name in os.listdir(private) if name.startswith("script-output-")]
    harness.check(not left, "output files left behind: %s" % left)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return harness.run_in_session("output_window_test", sys.argv[1], run)


if __name__ == "__main__":
    sys.exit(main())
