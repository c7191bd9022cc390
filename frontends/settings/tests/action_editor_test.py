#!/usr/bin/python3
"""The action editor's "Show for", running and menu controls, and the menu preview's conditions,
driven through the accessibility tree (AT-SPI) on a virtual display with a private D-Bus, as a
user does: opens the editor on a script action that carries members the window does not show,
picks the "Images" preset, the "Separate" arguments (reading the example), a terminal, a submenu
in use, a separator, a description, a theme icon (searched for in the icon chooser), a translated name and a shortcut (pressing the
keys), saves, and reads the stored settings file;
then limits an application action to folders in a range of items (refusing a range that is no
number), sees that the application action has no running controls, types custom types that no
preset stands for, is told in the editor why a malformed type cannot be saved, and previews the menu of a text file and of a picture.

Usage: action_editor_test.py BUILD_DIR
Exit status: 0 passed, 1 failed, 77 skipped (a program the test needs is missing).
"""

import importlib.util
import json
import os
import plistlib
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_window_test as harness  # noqa: E402  (the window's harness, beside this file)

EDITOR = "Edit Action"
CONVERT = "12345678-0000-4000-8000-000000000001"
TOOL = "12345678-0000-4000-8000-000000000002"


def stored_actions(session):
    """The actions list as it is in the settings file itself."""
    with open(session.settings_file(), "rb") as stored:
        return {a["uuid"]: a for a in json.loads(plistlib.load(stored)["actions"])}


def is_on(window, node):
    states = node.getState().getStates()
    return window.atspi.STATE_CHECKED in states or window.atspi.STATE_PRESSED in states


def toggle(window, name):
    """The toggle button `name`: GTK 4.8 gives it the push-button role, later releases their own."""
    return harness.wait_for(lambda: window.find(window.toplevel(EDITOR), "toggle button", name,
                                                exact=True) or
                            window.find(window.toplevel(EDITOR), "push button", name, exact=True),
                            "the toggle button " + name)


def text_of(window, name):
    text = window.control(EDITOR, "text", name, exact=True).queryText()
    return text.getText(0, text.characterCount)  # GTK 4.8 gives nothing for the end -1


def turn_on(window, name):
    node = toggle(window, name)
    action = node.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    action.doAction(names.index("toggle") if "toggle" in names else
                    names.index("click") if "click" in names else 0)
    harness.wait_for(lambda: is_on(window, toggle(window, name)), name + " on")


def open_editor(window, name):
    """Presses the row's edit button until the editor shows: a press can reach a page that the
    stack has not shown yet."""
    for attempt in range(3):
        window.press("Quoxel", "push button", "Edit “%s”" % name, exact=True)
        try:
            return harness.wait_for(lambda: window.toplevel(EDITOR), "the editor", 8.0)
        except harness.Failure:
            if attempt == 2:
                raise


def choose_theme_icon(session, window, name):
    """Searches the theme's icons for `name` in the icon chooser and takes the best match."""
    chooser_title = "Choose a Theme Icon"
    window.press(EDITOR, "push button", "_Browse…", exact=True)
    harness.wait_for(lambda: window.toplevel(chooser_title), "the icon chooser")
    # GTK 4.8 shows no accessible children under a grid view's dialog: the search, which has
    # the focus, gets the keys, and Enter takes its first match.
    session.press_keys(chooser_title, "ctrl+a", text=name)
    time.sleep(0.5)
    session.press_keys(chooser_title, "Return", closes=True)
    harness.wait_for(lambda: window.toplevel(chooser_title) is None, "the icon chooser to close")
    harness.wait_for(lambda: text_of(window, "Theme Icon") == name, "the chosen icon's name")


def edit_script_action(session, window):
    open_editor(window, "Convert to JPEG")
    window.control(EDITOR, "label", "Show For", exact=True)
    # The stored types are none of the presets: none is on until one is picked.
    harness.check(not is_on(window, toggle(window, "Images")), "a preset on for image/png")
    turn_on(window, "Images")
    harness.wait_for(lambda: text_of(window, "Types") == "image/*", "the preset's types in Types")
    turn_on(window, "Separate")
    home = session.home
    window.control(EDITOR, "label", '$1 = "%s/a b.txt", $2 = "%s/c.txt"' % (home, home), exact=True)
    turn_on(window, "In a Terminal")
    window.press(EDITOR, "push button", "Tools/Pictures", exact=True)
    # A switch: a check box to AT-SPI before 2.56, which has a role of its own for it.
    switch = harness.wait_for(lambda: window.find(window.toplevel(EDITOR), "check box",
                                                  "Separator Before", exact=True) or
                              window.find(window.toplevel(EDITOR), "switch", "Separator Before",
                                          exact=True), "the separator's switch")
    switch.queryAction().doAction(0)
    window.set_text(EDITOR, "Description", "Makes a JPEG copy")
    choose_theme_icon(session, window, "image-x-generic")
    # A translated name added beside the stored one.
    harness.check(text_of(window, "Name in de") == "In JPEG umwandeln", "the stored German name")
    window.set_text(EDITOR, "Language (de, pt_BR)", "pt_BR")
    window.press(EDITOR, "push button", "Add Name", exact=True)
    window.set_text(EDITOR, "Name in pt_BR", "Converter para JPEG")
    # The shortcut is the keys pressed after its button; a plain letter is not taken.
    window.press(EDITOR, "push button", "Set _Shortcut…", exact=True)
    window.control(EDITOR, "label", "Press the keys", exact=False)
    session.press_keys(EDITOR, "j")
    window.control(EDITOR, "label", "A shortcut needs Ctrl, Alt or Super", exact=False)
    session.press_keys(EDITOR, "ctrl+alt+j")
    window.control(EDITOR, "label", "Ctrl+Alt+J", exact=True)
    window.press(EDITOR, "push button", "Save", exact=True)
    harness.wait_for(lambda: stored_actions(session)[CONVERT].get("arguments") == "separate",
                     "the edited script action stored")
    action = stored_actions(session)[CONVERT]
    expected = {"mimeTypes": ["image/*"], "later": {"kept": True}}
    harness.check(action.get("conditions") == expected, "conditions: %s" % action)
    for key, value in (("runIn", "terminal"), ("submenu", "Tools/Pictures"),
                       ("separatorBefore", True), ("description", "Makes a JPEG copy"),
                       ("iconName", "image-x-generic"), ("futureMember", [1, 2]),
                       ("localizedNames", {"de": "In JPEG umwandeln",
                                           "pt_BR": "Converter para JPEG"}),
                       ("shortcut", "<Control><Alt>j"),
                       ("script", "convert \"$1\" \"$1.jpg\"")):
        harness.check(action.get(key) == value, "%s: %s" % (key, action))


def edit_application_action(session, window):
    open_editor(window, "Tool")
    window.control(EDITOR, "label", "Show For", exact=True)
    harness.check(window.find(window.toplevel(EDITOR), "label", "Arguments", exact=True) is None and
                  window.find(window.toplevel(EDITOR), "push button", "In a Terminal",
                              exact=True) is None, "running controls on an application action")
    harness.check(is_on(window, toggle(window, "Any Item")), "no conditions: not any item")
    turn_on(window, "Folders Only")
    turn_on(window, "A Range")
    window.set_text(EDITOR, "At Least", "two")
    save = window.control(EDITOR, "push button", "Save", exact=True)
    harness.wait_for(lambda: window.atspi.STATE_SENSITIVE not in save.getState().getStates(),
                     "Save refused for a range that is no number")
    window.set_text(EDITOR, "At Least", "2")
    window.set_text(EDITOR, "At Most", "3")
    harness.wait_for(lambda: window.atspi.STATE_SENSITIVE in save.getState().getStates(),
                     "Save allowed again")
    # Types no preset stands for turn every preset off; the preset's again turn it back on.
    window.set_text(EDITOR, "Types", "image/png, !image/gif")
    harness.wait_for(lambda: not is_on(window, toggle(window, "Folders Only")),
                     "custom types leave the preset")
    # What the store refuses is said in the editor, which stays open with what was typed.
    window.set_text(EDITOR, "Types", "image")
    window.press(EDITOR, "push button", "Save", exact=True)
    window.control(EDITOR, "label", "Cannot be saved: a content type is written as type/subtype")
    harness.check(text_of(window, "At Most") == "3", "the editor lost what was typed")
    window.set_text(EDITOR, "Types", "inode/directory")
    harness.wait_for(lambda: is_on(window, toggle(window, "Folders Only")),
                     "the preset's own types pick it")
    window.set_text(EDITOR, "Names", "*.d, !tmp*")
    window.set_text(EDITOR, "Required Programs", "sh")
    window.press(EDITOR, "push button", "Save", exact=True)
    harness.wait_for(lambda: stored_actions(session)[TOOL].get("conditions"),
                     "the application's conditions stored")
    action = stored_actions(session)[TOOL]
    harness.check(action["conditions"] == {"mimeTypes": ["inode/directory"],
                                           "patterns": ["*.d", "!tmp*"], "minItems": 2,
                                           "maxItems": 3, "requires": ["sh"]},
                  "application conditions: %s" % action)
    harness.check("arguments" not in action and "runIn" not in action,
                  "running members on an application action: %s" % action)


def preview(session, window, path):
    window.open_dialog("Preview Menu…", "Preview the Menu of a File")
    harness.choose_file(session, window, "Preview the Menu of a File", path, "_Show Menu")
    return harness.wait_for(lambda: window.toplevel("Menu Preview"), "the preview")


def close_preview(session, window):
    session.press_keys("Menu Preview", "Escape", closes=True)
    harness.wait_for(lambda: window.toplevel("Menu Preview") is None, "the preview to close")


def preview_conditions(session, window, watched):
    text = os.path.join(watched, "notes.txt")
    picture = os.path.join(watched, "sun.png")
    with open(text, "w") as out:
        out.write("plain words\n")
    harness.write_png(picture, 8, (0xff, 0xc0, 0x00))
    preview(session, window, text)
    window.control("Menu Preview", "list item", "Convert to JPEG: not for text/plain", exact=True)
    window.control("Menu Preview", "list item", "Tool: not for a single item", exact=True)
    harness.check(window.find(window.toplevel("Menu Preview"), "list item", "Convert to JPEG",
                              exact=True) is None, "Convert to JPEG offered for a text file")
    close_preview(session, window)
    preview(session, window, picture)
    window.control("Menu Preview", "list item", "Convert to JPEG", exact=True)
    harness.check(window.find(window.toplevel("Menu Preview"), "list item", "Convert to JPEG:",
                              exact=False) is None, "Convert to JPEG left out of a picture's menu")
    close_preview(session, window)


def run(session):
    import pyatspi  # after the session's bus is in the environment

    window = harness.Window(pyatspi)
    harness.wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0,
                     "the accessibility bus")
    watched = os.path.join(session.home, "Pictures")
    os.makedirs(watched)
    session.quoxel("folders", "add", watched)
    # A record with members this window does not show: they must survive its edits.
    actions = [
        {"actionType": 0, "uuid": CONVERT, "name": "Convert to JPEG", "shell": "/bin/sh",
         "script": "convert \"$1\" \"$1.jpg\"", "isEnabled": True, "silent": False,
         "hidesOthers": False, "conditions": {"mimeTypes": ["image/png"], "later": {"kept": True}},
         "localizedNames": {"de": "In JPEG umwandeln"}, "futureMember": [1, 2]},
        {"actionType": 1, "uuid": TOOL, "name": "Tool", "shell": "", "script": "",
         "isEnabled": True, "silent": False, "hidesOthers": False, "applicationPath": "/bin/true",
         "submenu": "Tools/Pictures"},
    ]
    data = os.path.join(session.root, "actions.json")
    with open(data, "w") as out:
        json.dump(actions, out)
    session.quoxel("defaults", "write", "actions", "--data-file", data)

    session.spawn([os.path.join(session.bundle, "quoxel-settings")])
    harness.wait_for(lambda: window.toplevel("Quoxel"), "the settings window")
    window.press("Quoxel", "page tab", "Actions", exact=True)
    edit_script_action(session, window)
    edit_application_action(session, window)
    preview_conditions(session, window, watched)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for program in ("Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(program) is None:
            print("action_editor_test: skipped: %s is missing" % program)
            return harness.SKIP
    if importlib.util.find_spec("pyatspi") is None:
        print("action_editor_test: skipped: python3-pyatspi is missing")
        return harness.SKIP
    session = harness.Session(os.path.abspath(sys.argv[1]))
    status = 0
    try:
        session.start()
        run(session)
        print("action_editor_test: ok")
    except harness.Failure as failure:
        print("action_editor_test: FAILED: %s" % failure, file=sys.stderr)
        status = 1
    finally:
        try:
            session.stop()
        except harness.Failure as failure:
            print("action_editor_test: FAILED: %s" % failure, file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
