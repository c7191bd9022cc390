#!/usr/bin/python3
"""Presses actions' shortcuts in a real file manager, as a user would: select a file, press the
key, the action runs on that file (and on the next one once it is selected). A shortcut whose
action does not show for the selection runs nothing, and the file manager's own key stays its own.
In Dolphin, which keeps a plugin's actions only while its menu is open, the key is pressed in the
file's context menu.

Usage: as drive_file_manager.py, after file-manager.sh sourced shortcut-prepare.sh
(QUOXEL_E2E_PREPARE) and with this driver as QUOXEL_E2E_DRIVER.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_file_manager as fm  # noqa: E402  (its arguments are this driver's)


def select(app, name):
    """Clicks `name` in the view so that it alone is selected and the view has the focus, and
    waits as a user would (Caja tells its extensions a tenth of a second later)."""
    cell = fm.wait(lambda: fm.file_cell(app, name), f"{name} in the view")
    box = fm.extents(cell)
    if box.x == 0 and box.y == 0:  # GTK 4.18 places Nautilus 48's accessibles at 0,0
        fm.keyboard_menu(cell)
        fm.close_menu()
        return
    fm.xdotool("mousemove", str(box.x + min(box.width // 2, 40)), str(box.y + box.height // 2),
               "click", "1")
    fm.pump(0.5)


def stamps(name, suffix=".stamp"):
    path = os.path.join(fm.WATCHED, name + suffix)
    return open(path).read().count("\n") if os.path.exists(path) else 0


def run_in_open_menu(app, menus):
    """Dolphin keeps a plugin's actions only while its context menu is open: the key chooses the
    item there."""
    fm.open_menu(app, menus, "target.txt", r"\bStamp$")
    fm.xdotool("key", "ctrl+alt+k")  # "Shrink Image" is not in a text file's menu
    fm.xdotool("key", "ctrl+alt+j")
    fm.wait(lambda: stamps("target.txt") == 1, "target.txt.stamp from the key in the menu", 10)
    fm.log("the shortcut chose the action in the open context menu")
    fm.pump(0.5)
    fm.close_menu()
    if stamps("second.txt") or any(name.endswith(".shrunk") for name in os.listdir(fm.WATCHED)):
        raise fm.Failure("the key in the menu ran an action on what was not selected")


def run():
    app, menus = fm.open_window()
    if fm.MANAGER == "dolphin":
        run_in_open_menu(app, menus)
        return
    for name in ("target.txt", "second.txt"):
        select(app, name)
        fm.xdotool("key", "ctrl+alt+j")
        fm.wait(lambda: stamps(name) == 1, f"{name}.stamp from the shortcut", 10)
        fm.log(f"the shortcut ran the action on the selected {name}")
    if stamps("target.txt") != 1:
        raise fm.Failure("the shortcut ran the action on a file that was not selected")

    fm.xdotool("key", "ctrl+alt+k")  # "Shrink Image" does not show for a text file
    fm.xdotool("key", "ctrl+a")  # the file manager's own: selects every file
    if fm.MANAGER == "caja":
        fm.pump(0.5)  # Caja tells its extensions of a new selection a tenth of a second later
    fm.xdotool("key", "ctrl+alt+j")
    fm.wait(lambda: stamps("target.txt") == 2 and stamps("second.txt") == 2,
            "both files stamped once all are selected", 10)
    time.sleep(1.0)  # what the other keys would have run has had its time
    shrunk = [n for n in os.listdir(fm.WATCHED) if n.endswith((".shrunk", ".took"))]
    if shrunk:
        raise fm.Failure(f"a shortcut ran an action it should not have: {shrunk}")
    fm.log("an action that does not show ran nothing, and the file manager's own key stayed its own")


def main():
    try:
        run()
    except (fm.Failure, subprocess.CalledProcessError) as error:
        print(f"e2e-{fm.MANAGER}: FAILED: {error} (the folder holds "
              f"{sorted(os.listdir(fm.WATCHED))})", file=sys.stderr, flush=True)
        subprocess.run(["import", "-window", "root", fm.FAILURE_SHOT], check=False)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
