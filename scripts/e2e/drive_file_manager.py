#!/usr/bin/python3
"""Works a real file manager's context menus through AT-SPI, as a user would with the mouse.

Usage: drive_file_manager.py MANAGER WATCHED OUTSIDE QUOXEL FAILURE_SHOT
The file manager shows WATCHED (a watched folder holding target.txt; OUTSIDE holds other.txt and
is not watched); the settings hold one enabled script action "Mark" that writes "<target>.ran".
Exits 0 when every check passed, 1 with the reason and a screenshot otherwise.
QUOXEL_E2E_SCREENSHOT=FILE keeps a picture of the context menu that shows Quoxel's items.
"""
import json
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

MANAGER, WATCHED, OUTSIDE, QUOXEL, FAILURE_SHOT = sys.argv[1:6]

# How each file manager names itself on the accessibility bus, and the keys that switch its view
# to a list whose rows have positions (icon views of some expose none).
APP_NAMES = {
    "nautilus": {"org.gnome.Nautilus", "nautilus"},
    "nemo": {"nemo"},
    "caja": {"caja"},
    "thunar": {"thunar", "Thunar"},
    "dolphin": {"dolphin"},
}
LIST_VIEW_KEYS = {"nemo": "ctrl+2", "thunar": "ctrl+2", "caja": "ctrl+2", "dolphin": "ctrl+3"}
MENU_ITEM_ROLES = {"menu item", "check menu item", "radio menu item", "menu"}
ADD_FOLDER = "Add Current Folder"


class Failure(Exception):
    pass


def log(text):
    print(f"e2e-{MANAGER}: {text}", flush=True)


def pump(seconds=0.0):
    """Delivers pending accessibility events (Qt's menus are found only through them)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait(find, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except (GLib.Error, RuntimeError, LookupError):
            found = None  # an object went away while we looked: look again
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        pump(0.1)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return box if box.width > 0 and box.height > 0 and box.x >= 0 and box.y >= 0 else None


def descendants(root, keep, limit=4000):
    """Showing descendants of `root` that `keep` accepts, breadth first, at most `limit` looked at."""
    found, queue, seen = [], [root], 0
    while queue and seen < limit:
        node = queue.pop(0)
        seen += 1
        try:
            if keep(node):
                found.append(node)
            if node is root or showing(node):
                queue.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except (GLib.Error, RuntimeError):
            continue
    return [node for node in found if node is not None]


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name in APP_NAMES[MANAGER]:
            return app
    return None


class Menus:
    """The context menus the file manager shows. GTK puts them in the application's tree; Qt
    leaves popups out of it and announces them only through events."""

    def __init__(self):
        self.popups = []
        if MANAGER == "dolphin":
            pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:showing",
                                                   "window:create", "window:activate")

    def _on_event(self, event):
        try:
            if event.source.getRoleName() in ("popup menu", "menu", "window"):
                self.popups.append(event.source)
        except (GLib.Error, RuntimeError):
            pass

    def items(self, app):
        roots = self.popups[-3:] if MANAGER == "dolphin" else [app]
        items = []
        for root in roots:
            items += descendants(root, lambda node: node.getRoleName() in MENU_ITEM_ROLES
                                 and showing(node) and node.name
                                 and node.getRoleName() != "menu" or is_submenu(node))
        return items


def is_submenu(node):
    # GTK 3 gives a menu item that opens a submenu the role "menu"; the menu bar's are not ours.
    return node.getRoleName() == "menu" and showing(node) and bool(node.name) and \
        node.parent is not None and node.parent.getRoleName() != "menu bar"


def named(items, pattern):
    return [item for item in items if re.search(pattern, item.name)]


def file_cell(app, name):
    cells = descendants(app, lambda node: node.name == name and extents(node) is not None
                        and node.getRoleName() not in ("label", "text", "frame", "page tab"))
    return cells[-1] if cells else None


def right_click(accessible):
    box = extents(accessible)
    x, y = box.x + min(box.width // 2, 40), box.y + box.height // 2
    xdotool("mousemove", str(x), str(y), "click", "1", "sleep", "0.4", "click", "3")


def choose(item):
    action = item.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("click", "press", "trigger", "activate"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def open_menu(app, menus, file_name, expect):
    """Right-clicks `file_name` and returns the showing menu items once `expect` is among them
    (a pattern), or whatever shows after a while when `expect` is None."""
    cell = wait(lambda: file_cell(app, file_name), f"{file_name} in the view")
    menus.popups.clear()
    right_click(cell)
    if expect is None:
        pump(1.5)
        return menus.items(app)
    return wait(lambda: named(menus.items(app), expect) and menus.items(app),
                f"a context menu with {expect!r} (menu: {[i.name for i in menus.items(app)]})")


def close_menu():
    xdotool("key", "Escape")
    pump(0.3)


def go_to(folder):
    xdotool("key", "ctrl+l")
    pump(0.5)
    xdotool("type", "--delay", "5", folder)
    xdotool("key", "Return")
    pump(1.0)


def quoxel(*args):
    return subprocess.run([QUOXEL, *args], check=True, capture_output=True, text=True).stdout


def check_caja_toolbar(app, menus):
    button = wait(lambda: next(iter(descendants(
        app, lambda node: node.getRoleName() == "push button" and node.name == "Quoxel"
        and extents(node) is not None)), None), "Caja's Quoxel toolbar button")
    box = extents(button)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    items = wait(lambda: named(menus.items(app), r"\bMark$"), "the toolbar button's menu")
    choose(items[0])
    marked = WATCHED + ".ran"  # the toolbar menu acts on the window's folder
    wait(lambda: os.path.exists(marked), f"{marked} from the toolbar menu's action", 10)
    log("toolbar button: its menu ran the action on the folder")


def run():
    started = time.monotonic()
    Atspi.set_timeout(3000, 15000)
    menus = Menus()
    app = wait(application, f"{MANAGER} on the accessibility bus", 40)
    wait(lambda: file_cell(app, "target.txt") or LIST_VIEW_KEYS.get(MANAGER),
         "the window", 20)
    if MANAGER in LIST_VIEW_KEYS:
        pump(1.0)
        xdotool("mousemove", "600", "420", "click", "1")  # focus the view
        xdotool("key", LIST_VIEW_KEYS[MANAGER])
    log(f"window up in {time.monotonic() - started:.1f} s")

    items = open_menu(app, menus, "target.txt", r"\bMark$")
    names = [item.name for item in items]
    if not named(items, r"^Quoxel$|^\.\.\.$"):
        raise Failure(f"no configuration item in {names}")
    log(f"context menu of a watched file holds {[n for n in names if re.search('Mark|Quoxel', n)]}")
    if os.environ.get("QUOXEL_E2E_SCREENSHOT"):
        subprocess.run(["import", "-window", "root", os.environ["QUOXEL_E2E_SCREENSHOT"]],
                       check=True)
    choose(named(items, r"\bMark$")[0])
    marked = os.path.join(WATCHED, "target.txt.ran")
    wait(lambda: os.path.exists(marked), f"{marked} written by the chosen action", 10)
    log("the chosen script action ran on the file")
    pump(0.5)

    if MANAGER == "caja":
        check_caja_toolbar(app, menus)

    actions = json.loads(quoxel("actions", "list", "--json"))
    quoxel("actions", "disable", actions[0]["uuid"])
    time.sleep(1.0)  # a change must reach the menus within a second
    items = open_menu(app, menus, "target.txt", r"^Quoxel$")
    if named(items, r"\bMark$"):
        raise Failure(f"the disabled action still shows: {[item.name for item in items]}")
    close_menu()
    log("a disabled action is gone at the next right-click")

    go_to(OUTSIDE)
    open_menu(app, menus, "other.txt", re.escape(ADD_FOLDER))
    close_menu()
    log(f'"{ADD_FOLDER}" shows outside the watched folder')
    log(f"all checks passed in {time.monotonic() - started:.1f} s")


def main():
    try:
        run()
    except (Failure, subprocess.CalledProcessError, GLib.Error) as error:
        print(f"e2e-{MANAGER}: FAILED: {error}", file=sys.stderr, flush=True)
        subprocess.run(["import", "-window", "root", FAILURE_SHOT], check=False)
        print(f"e2e-{MANAGER}: screenshot in {FAILURE_SHOT}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
