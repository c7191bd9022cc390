#!/usr/bin/python3
"""The settings window's import of other file managers' actions, driven through the accessibility
tree (AT-SPI) on a virtual display with a private D-Bus, as a user meets it: a home with a Nemo
action, one Nemo action that cannot be imported and a Thunar uca.xml of two actions. The first
start offers the import; "Not Now" is remembered across starts; the offer's "Import…" and the
Actions page's "Import…" show the found actions with what each becomes, the importable ones
checked and the other one with why not, and the folders a Nemo action shows in (Locations=)
unchecked, one missing. One action is unchecked and one folder checked: the settings file holds
exactly the checked actions and that folder, and the actions show in the list. A second "Import…", after one source
changed, shows the unchanged ones as imported already and the changed one as an update; importing
it updates that record in place and duplicates none. With everything imported, a third list
checks nothing and cannot import.

Usage: import_window_test.py BUILD_DIR
Exit status: 0 passed, 1 failed, 77 skipped (a program the test needs is missing).
"""

import json
import os
import plistlib
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_window_test as harness  # noqa: E402  (the window's harness, beside this file)

LIST = "Import Actions"
COUNT = "[Nemo Action]\nName=Count Lines\nComment=Counts\nExec=wc -l %F\nSelection=Any\n" \
        "Extensions=any;\nLocations=~/Projects;/nowhere/at/all;\n"
BROKEN = "[Nemo Action]\nName=Needs X\nExec=run %X\nSelection=Any\nExtensions=any;\n"
UCA = """<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action><icon>utilities-terminal</icon><name>Say Hello</name><unique-id>1-1</unique-id>
<command>echo hello %F</command><description></description><patterns>*</patterns>
<directories/><audio-files/><image-files/><other-files/><text-files/><video-files/></action>
<action><icon></icon><name>Show Path</name><unique-id>2-2</unique-id>
<command>sh -c 'echo "$0"' %f</command><description>Shows it</description><patterns>*</patterns>
<other-files/><text-files/></action>
</actions>
"""


def stored_actions(session):
    """The actions list as it is in the settings file itself ([] when there is none)."""
    try:
        with open(session.settings_file(), "rb") as stored:
            return json.loads(plistlib.load(stored).get("actions", "[]"))
    except FileNotFoundError:
        return []


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def has_state(window, node, state):
    return state in node.getState().getStates()


def check_box(window, name):
    return window.control(LIST, "check box", name, exact=True)


def the_offer(window):
    """The first start's question: a dialog with "Not Now" (None while none shows)."""
    application = window.application()
    for child in application or []:
        # GTK 4.8 names the buttons of a message dialog "_Not Now Not Now".
        if child is not None and window.find(child, "push button", "_Not Now"):
            return child
    return None


def start_window(session, window):
    process = session.spawn([os.path.join(session.bundle, "quoxel-settings")])
    harness.wait_for(lambda: window.toplevel("Quoxel"), "the settings window")
    return process


def stop_window(session, window, process):
    process.terminate()
    process.wait(timeout=10)
    harness.wait_for(lambda: window.application() is None, "the window gone from the bus")


def answer_offer(window, button):
    offer = harness.wait_for(lambda: the_offer(window), "the offer to import")
    harness.check(window.find(offer, "label", "Import actions from other file managers?",
                              exact=True) is not None, "the offer's question")
    harness.check(window.find(offer, "label", "Your files hold actions of Nemo, Thunar.")
                  is not None, "the offer names the formats found")
    node = window.find(offer, "push button", button)
    node.queryAction().doAction(0)
    harness.wait_for(lambda: the_offer(window) is None, "the offer to close")


def read_list(window, expected):
    """Checks each (name, checked, sensitive, says) of the list."""
    harness.wait_for(lambda: window.toplevel(LIST), "the import list")
    for name, checked, sensitive, says in expected:
        box = check_box(window, name)
        harness.check(has_state(window, box, window.atspi.STATE_CHECKED) == checked,
                      "%s checked: %s" % (name, not checked))
        harness.check(has_state(window, box, window.atspi.STATE_SENSITIVE) == sensitive,
                      "%s can be checked: %s" % (name, not sensitive))
        window.control(LIST, "label", says)


def click(session, window, name):
    """Toggles the check box `name`: by its accessible action, else from the keyboard (Tab to it,
    Space), else with a click where it is drawn (GTK 4.8 gives a check button no accessible action
    and no focus to grab)."""
    box = check_box(window, name)
    try:
        box.queryAction().doAction(0)
        return
    except Exception:
        pass
    # GTK 4.18 offers no action either, and takes no pointer click there in this session: a
    # keyboard user's Tab to the box and Space.
    for _ in range(40):
        if has_state(window, check_box(window, name), window.atspi.STATE_FOCUSED):
            session.press_keys(LIST, "space")
            return
        if not has_state(window, check_box(window, name), window.atspi.STATE_FOCUSABLE):
            break
        session.press_keys(LIST, "Tab")
        time.sleep(0.1)
    target = session.window_id(LIST)
    shown = window.toplevel(LIST).queryComponent().getExtents(window.atspi.WINDOW_COORDS)
    # A row below the list's end is scrolled to with the wheel first.
    for _ in range(40):
        extents = check_box(window, name).queryComponent().getExtents(window.atspi.WINDOW_COORDS)
        if extents.y + extents.height < shown.height - 8:
            break
        subprocess.run(["xdotool", "mousemove", "--window", target, str(shown.width // 2),
                        str(shown.height // 2), "click", "5"], env=session.env, check=True)
        time.sleep(0.2)
    subprocess.run(["xdotool", "mousemove", "--window", target, str(extents.x + 8),
                    str(extents.y + extents.height // 2), "click", "1"], env=session.env,
                   check=True)


def import_now(window):
    window.press(LIST, "push button", "_Import", exact=True)
    harness.wait_for(lambda: window.toplevel(LIST) is None, "the import list to close")


def run(session):
    import pyatspi  # after the session's bus is in the environment

    window = harness.Window(pyatspi)
    harness.wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0,
                     "the accessibility bus")
    nemo = os.path.join(session.home, ".local", "share", "nemo", "actions")
    write(os.path.join(nemo, "count.nemo_action"), COUNT)
    write(os.path.join(nemo, "needs-x.nemo_action"), BROKEN)
    uca = os.path.join(session.home, ".config", "Thunar", "uca.xml")
    write(uca, UCA)
    os.makedirs(os.path.join(session.home, "Projects"))

    # The first start asks; "Not Now" is not asked again.
    process = start_window(session, window)
    answer_offer(window, "_Not Now")
    stop_window(session, window, process)
    process = start_window(session, window)
    time.sleep(3)
    harness.check(the_offer(window) is None, "the offer made again after Not Now")
    stop_window(session, window, process)

    # Without that state the offer comes again, and its "Import…" opens the list.
    os.remove(os.path.join(session.home, ".local", "state", "quoxel", "settings-window.ini"))
    start_window(session, window)
    answer_offer(window, "_Import…")
    read_list(window, [
        ("Count Lines", True, True, "Runs a script with /bin/sh"),
        ("Needs X", False, False, "Cannot be imported: "),
        ("Say Hello", True, True, "Thunar · ~/.config/Thunar/uca.xml"),
        ("Show Path", True, True, "Has no counterpart here: other-files"),
    ])
    window.control(LIST, "label", "Nemo · ~/.local/share/nemo/actions/count.nemo_action",
                   exact=True)
    click(session, window, "Say Hello")
    harness.wait_for(lambda: not has_state(window, check_box(window, "Say Hello"),
                                           pyatspi.STATE_CHECKED), "Say Hello unchecked")
    # The folders come unchecked; one that is not there cannot be checked.
    read_list(window, [("~/Projects", False, True, "Named by Count Lines"),
                       ("/nowhere/at/all", False, False, "There is no such folder.")])
    click(session, window, "~/Projects")
    harness.wait_for(lambda: has_state(window, check_box(window, "~/Projects"),
                                       pyatspi.STATE_CHECKED), "~/Projects checked")
    import_now(window)
    harness.wait_for(lambda: len(stored_actions(session)) == 2, "the two checked ones stored")
    stored = stored_actions(session)
    harness.check([a["name"] for a in stored] == ["Count Lines", "Show Path"],
                  "stored: %s" % stored)
    harness.check([a["importedFrom"]["format"] for a in stored] == ["nemo", "thunar"],
                  "imported from: %s" % stored)
    harness.check(stored[0]["script"].startswith("wc -l") or "wc" in stored[0]["script"],
                  "Count Lines runs: %s" % stored[0]["script"])
    projects = os.path.join(session.home, "Projects")
    harness.wait_for(lambda: session.settings()["folders"], "the folder stored")
    folders = session.settings()["folders"]
    harness.check(folders == [{"folder": "file://" + projects + "/", "isEnabled": True}],
                  "folders: %s" % folders)
    window.press("Quoxel", "page tab", "Actions", exact=True)
    window.control("Quoxel", "label", "Count Lines", exact=True)
    window.control("Quoxel", "label", "Show Path", exact=True)

    # Again, after the Nemo action changed: the unchanged one is imported already, the changed
    # one an update, the one left out is offered again.
    write(os.path.join(nemo, "count.nemo_action"), COUNT.replace("wc -l", "wc -w"))
    window.open_dialog("_Import…", LIST)
    read_list(window, [
        ("Count Lines", True, True, "Updates the imported action: "),
        ("Needs X", False, False, "Cannot be imported: "),
        ("Say Hello", True, True, "Runs a script with /bin/sh"),
        ("Show Path", False, True, "Imported already, unchanged: "),
        ("/nowhere/at/all", False, False, "There is no such folder."),
    ])
    harness.check(window.find(window.toplevel(LIST), "check box", "~/Projects", exact=True) is None,
                  "a watched folder offered again")
    import_now(window)
    harness.wait_for(lambda: len(stored_actions(session)) == 3, "Say Hello stored too")
    again = stored_actions(session)
    harness.check([a["name"] for a in again] == ["Count Lines", "Show Path", "Say Hello"],
                  "stored again: %s" % again)
    harness.check(again[0]["uuid"] == stored[0]["uuid"] and "wc -w" in again[0]["script"],
                  "Count Lines not updated in place: %s" % again[0])
    harness.check(again[1] == stored[1], "Show Path changed: %s" % again[1])
    window.control("Quoxel", "label", "Say Hello", exact=True)

    # Everything imported: a third list checks nothing, and Import cannot be pressed.
    window.open_dialog("_Import…", LIST)
    read_list(window, [("Count Lines", False, True, "Imported already, unchanged: "),
                       ("Say Hello", False, True, "Imported already, unchanged: ")])
    button = window.control(LIST, "push button", "_Import", exact=True)
    harness.check(not has_state(window, button, pyatspi.STATE_SENSITIVE),
                  "Import pressable with nothing checked")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    return harness.run_in_session("import_window_test", sys.argv[1], run,
                                  ("Xvfb", "dbus-daemon", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
