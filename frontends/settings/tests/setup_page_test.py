#!/usr/bin/python3
"""The settings window's Setup page, driven through the accessibility tree (AT-SPI) in a fresh
home, as a new user meets it: runner.sh is missing, the first script action added in the editor
installs it and says so, one click on "Install" puts it where script actions run it from, a runner.sh of an older release shows as outdated and one click updates it,
and a file manager without Quoxel's module names the package to install.

Usage: setup_page_test.py BUILD_DIR
Exit status: 0 passed, 1 failed, 77 skipped (a program the test needs is missing).
"""

import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_window_test as harness  # noqa: E402  (the window's harness, beside this file)

# The runner.sh earlier releases installed.
OLDER_RUNNER = '#!/bin/sh\naction="$1"\nshift 1\n"$action" "$@"\necho "$action\n$@" >/tmp/quoxel.log'


def run(session):
    import pyatspi  # after the session's bus is in the environment

    window = harness.Window(pyatspi)
    harness.wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0,
                     "the accessibility bus")
    runner = session.quoxel("runner", "path").stdout.strip()
    harness.check(not os.path.exists(runner), "a fresh home has no runner.sh")
    session.spawn([os.path.join(session.bundle, "quoxel-settings")])
    harness.wait_for(lambda: window.toplevel("Quoxel"), "the settings window")
    window.press("Quoxel", "page tab", "Setup", exact=True)
    window.control("Quoxel", "label", "Not installed: script actions cannot run")

    # The first script action brings the runner script, and the page follows at once.
    window.press("Quoxel", "page tab", "Actions", exact=True)
    window.open_dialog("Add Script…", "New Script Action")
    window.set_text("New Script Action", "Name", "Hello")
    window.set_text("New Script Action", "Script", "echo hello")
    window.press("New Script Action", "push button", "Add", exact=True)
    harness.wait_for(lambda: window.shows("label", "Installed the runner script that script "
                                                   "actions run through: " + runner),
                     "the toast saying the runner script was installed")
    harness.check(session.quoxel("runner", "check").stdout == "true\n", "runner check after add")
    window.press("Quoxel", "page tab", "Setup", exact=True)
    window.control("Quoxel", "label", "Installed: script actions can run.")

    # Gone again (removed by hand): one click puts it back.
    os.remove(runner)
    window.control("Quoxel", "label", "Not installed: script actions cannot run")
    window.control("Quoxel", "push button", "Choose Folder…", exact=True)

    # One click, no folder to choose.
    window.press("Quoxel", "push button", "Install", exact=True)
    harness.wait_for(lambda: window.shows("label", "The runner script is installed."),
                     "the toast saying so")
    window.control("Quoxel", "label", "Installed: script actions can run.")
    mode = stat.S_IMODE(os.stat(runner).st_mode)
    harness.check(mode == 0o755, "runner.sh mode %o" % mode)
    harness.check(session.quoxel("runner", "check").stdout == "true\n", "runner check")

    # An older runner.sh, put there while the window is open, shows at once as outdated.
    with open(runner, "w") as older:
        older.write(OLDER_RUNNER)
    window.control("Quoxel", "label", "Outdated: script actions run")
    window.press("Quoxel", "push button", "Update", exact=True)
    window.control("Quoxel", "label", "Installed: script actions can run.")
    with open(runner) as updated:
        harness.check(updated.read() != OLDER_RUNNER, "runner.sh was not updated")
    harness.check(session.quoxel("runner", "check").stdout == "true\n", "runner check after update")

    # A file manager that is here without Quoxel's module: the package to install.
    for manager in ("nemo", "caja", "thunar", "nautilus", "dolphin"):
        if shutil.which(manager):
            window.control("Quoxel", "label",
                           "Quoxel's module is not installed: install the package quoxel-" + manager)
            break


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return harness.run_in_session("setup_page_test", sys.argv[1], run,
                                  ("Xvfb", "dbus-daemon", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
