#!/usr/bin/python3
"""Works a real file manager's context menus through AT-SPI, as a user would with the mouse.

Usage: drive_file_manager.py MANAGER WATCHED OUTSIDE QUOXEL FAILURE_SHOT
The file manager shows WATCHED (a watched folder holding target.txt; OUTSIDE holds other.txt and
is not watched); the settings hold one enabled script action "Mark" that writes "<target>.ran".
The script answers the session bus's desktop notifications itself, to see what Quoxel tells.
Exits 0 when every check passed, 1 with the reason and a screenshot otherwise.
QUOXEL_E2E_CASE=script-outcomes checks instead, with the actions "Fail" and "Slow", that a failing
script's standard error reaches the notices QUOXEL_E2E_NOTICES records and that a long script is
shown running and ends when its notice's "Stop" is chosen, and that the action "In Terminal" runs
in the recording terminal file-manager.sh puts first in PATH.
QUOXEL_E2E_SCREENSHOT=FILE keeps a picture of the context menu that shows Quoxel's items (and
FILE-background.png one of the background menu outside the watched folders);
QUOXEL_E2E_DEBUG=1 logs the accessibility events seen and what a wait stumbled over, and keeps a
screenshot and the accessible tree of each context menu that had to be opened again.
"""
import json
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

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
PUSH_BUTTON_ROLES = {"push button", "button"}  # AT-SPI 2.56 names the role "button"
MENU_ITEM_ROLES = {"menu item", "check menu item", "radio menu item", "menu"}
# A file manager's own item of every file's context menu: the menu is open.
OWN_FILE_ITEM = r"^Rename|^Open With|^Move to Trash"
QUOXEL_ITEM = (r"^Quoxel$|^\.\.\.$|\bMark$|with Quoxel$|Open in Missing$|Record Arguments$"
               r"|^Quoxel Tests$|\bPack Up$")
# An application action whose program is missing (file-manager.sh adds it).
MISSING_ACTION = "Open in Missing"
MISSING_PROGRAM = "/opt/quoxel-e2e-missing/mousepad"
# An action limited to image/* (file-manager.sh adds it).
IMAGE_ACTION = "Shrink Image"
IMAGE_ACTION_TIP = "Makes the picture smaller"  # its description
# The file managers that show an item's tip as its tooltip (the README's table).
TOOLTIP_MANAGERS = {"thunar"}
# An action titled for the user's language (en_US: its "en" title), with a separator before it
# (file-manager.sh adds it); the file managers whose menus show the separator (the README's table).
LOOK_ACTION = "Pack Up"
LOOK_ACTION_NAME = "Pack"
SEPARATOR_MANAGERS = {"nemo", "dolphin"}
# A script action given each target as an argument of its own, which writes them to
# $HOME/arguments ending each in a NUL, and the files it is tried on (file-manager.sh adds both).
ARGUMENTS_ACTION = "Record Arguments"
SPACED_NAMES = ("first file.txt", "second  file.txt", "third file.txt")
# A script action in a submenu, which writes its $1 to $HOME/submenu (file-manager.sh adds it).
SUBMENU_PATH = ("Quoxel Tests", "Sub")
SUBMENU_ACTION = "Sub Item"


def watch_item(folder):
    """The label of the item that adds `folder` to the watched folders."""
    return f"Watch \u201c{os.path.basename(folder)}\u201d with Quoxel"


class NotificationRecorder:
    """A desktop notification service on the session bus, keeping each summary it is given."""
    XML = """<node><interface name='org.freedesktop.Notifications'><method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>
      <arg type='u' direction='out'/></method></interface></node>"""

    def __init__(self):
        self.summaries = []
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.bus.register_object("/org/freedesktop/Notifications",
                                 Gio.DBusNodeInfo.new_for_xml(self.XML).interfaces[0],
                                 self._call, None, None)
        # DBUS_NAME_FLAG_DO_NOT_QUEUE: before any service the bus could start for the name.
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", ("org.freedesktop.Notifications", 4)), None,
                           Gio.DBusCallFlags.NONE, -1, None)

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        self.summaries.append(parameters.unpack()[3])
        invocation.return_value(GLib.Variant("(u)", (len(self.summaries),)))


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


def process_ended(pid):
    """Whether process pid is gone or a zombie. One that ends between the open and the read of
    its stat fails the read (ESRCH), so any error there means it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(") ", 1)[1].startswith("Z")
    except OSError:
        return True


def wait(find, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except (GLib.Error, RuntimeError, LookupError, AttributeError) as error:
            if os.environ.get("QUOXEL_E2E_DEBUG"):
                log(f"while waiting for {what}: {error!r}")
            found = None  # an object went away while we looked: look again
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        pump(0.25)  # each look costs many calls over the bus


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def visible(accessible):
    # GTK 4 does not report "showing": what it shows has a place on the screen.
    return showing(accessible) or (MANAGER == "nautilus" and extents(accessible) is not None)


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return box if box.width > 0 and box.height > 0 and box.x >= 0 and box.y >= 0 else None


def descendants(root, keep, limit=4000):
    """Descendants of `root` that `keep` accepts, breadth first, at most `limit` looked at."""
    found, queue, seen = [], [root], 0
    while queue and seen < limit:
        node = queue.pop(0)
        seen += 1
        if node is None:  # a child that went away while we looked
            continue
        try:
            if keep(node):
                found.append(node)
            # GTK 4 does not report "showing": look everywhere there.
            if node.childCount < 500 and (node is root or MANAGER == "nautilus" or showing(node)):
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


def settings_window():
    """The settings application once it shows a window."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "quoxel-settings" and app.childCount > 0:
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
            if os.environ.get("QUOXEL_E2E_DEBUG"):
                log(f"event {event.type} {event.source.getRoleName()} {event.source.name!r}")
            if event.source.getRoleName() in ("popup menu", "menu", "window"):
                self.popups.append(event.source)
        except (GLib.Error, RuntimeError):
            pass

    def items(self, app):
        roots = self.popups if MANAGER == "dolphin" else [app]
        items = []
        for root in roots:
            items += descendants(root, lambda node: node.getRoleName() in MENU_ITEM_ROLES
                                 and visible(node) and title(node)
                                 and node.getRoleName() != "menu" or is_submenu(node))
        return items


def title(node):
    """The accessible's name; GTK 4.18 names menu items only through their labelled-by relation."""
    if node.name:
        return node.name
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                return " ".join(text_of(relation.getTarget(i))
                                for i in range(relation.getNTargets()))
    except (GLib.Error, RuntimeError):
        pass
    return ""


def text_of(node):
    if node.name:
        return node.name
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def is_submenu(node):
    # GTK 3 gives a menu item that opens a submenu the role "menu"; the menu bar's are not ours.
    return node.getRoleName() == "menu" and visible(node) and bool(title(node)) and \
        node.parent is not None and node.parent.getRoleName() != "menu bar"


def named(items, pattern):
    return [item for item in items if re.search(pattern, title(item))]


def file_cells(app, names):
    """The view's cells of the files `names`, in that order, once all of them show (one look
    over the tree: each costs many calls over the bus)."""
    cells = {node.name: node for node in descendants(
        app, lambda node: node.name in names and extents(node) is not None
        and node.getRoleName() not in ("label", "text", "frame", "page tab"))}
    return [cells[name] for name in names] if all(name in cells for name in names) else None


def file_cell(app, name):
    cells = file_cells(app, [name])
    return cells[0] if cells else None


def right_click(accessible, also=()):
    """Right-clicks `accessible`, the rows `also` selected beside it (Ctrl+click)."""
    box = extents(accessible)
    if box.x == 0 and box.y == 0 and MANAGER == "nautilus":
        keyboard_menu([*also, accessible])
        return
    x, y = row_point(box)
    xdotool("mousemove", str(x), str(y), "click", "1")
    for other in also:
        other_x, other_y = row_point(extents(other))
        xdotool("mousemove", str(other_x), str(other_y), "keydown", "ctrl", "click", "1",
                "keyup", "ctrl")
    xdotool("mousemove", str(x), str(y), "sleep", "0.4", "click", "3")


def row_point(box):
    """Where a click on the row `box` lands on its item. In Dolphin's details view the room
    before the icon (Dolphin 25.04) and, at times, the row past the name belong to the view's
    background, and a click on the name of an item already selected starts renaming it: the
    click goes to the icon, which is about as large as the row is high and ends about twice that
    from the row's start. Elsewhere the name column may be narrow: near its start."""
    offset = 2 * box.height - box.height // 4 if MANAGER == "dolphin" else 40
    return box.x + min(box.width // 2, offset), box.y + box.height // 2


def selection_child(accessible):
    """The nearest container above `accessible` that offers selection, and its child that holds
    `accessible`."""
    child, node = accessible, accessible.parent
    while node is not None:
        try:
            return node.querySelection(), child
        except NotImplementedError:
            child, node = node, node.parent
    raise Failure(f"nothing above {accessible.name!r} offers selection")


def keyboard_menu(accessibles, select=True):
    """GTK 4.18 places every accessible of Nautilus 48 at 0,0: the items are selected through
    the nearest container that offers selection, and the menu opened with the keyboard. Without
    `select` nothing stays selected, and the keys open the view's background menu."""
    selection, _ = selection_child(accessibles[0])
    selection.clearSelection()
    if select:
        for accessible in accessibles:
            selection.selectChild(selection_child(accessible)[1].getIndexInParent())
    else:
        wait(lambda: selection.nSelectedChildren == 0, "an empty selection", 5)
    try:
        accessibles[-1].queryComponent().grabFocus()
    except (NotImplementedError, GLib.Error):
        pass
    pump(0.4)
    xdotool("key", "shift+F10")


def choose(item):
    """Chooses `item`. Qt's menus stay open when an item is triggered over AT-SPI, and the next
    click then only closes the menu: in Dolphin a menu's item is clicked, as a user does."""
    box = extents(item)
    if MANAGER == "dolphin" and item.getRoleName() in MENU_ITEM_ROLES and box is not None:
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1")
        return
    action = item.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("click", "press", "trigger", "activate"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def right_click_background(cell):
    """Right-clicks the view below `cell`, where no file shows (the folders hold one file each)."""
    box = extents(cell)
    if box.x == 0 and box.y == 0 and MANAGER == "nautilus":
        keyboard_menu([cell], select=False)
        return
    x, y = box.x + box.width // 2, box.y + box.height + 200
    xdotool("mousemove", str(x), str(y), "click", "1", "sleep", "0.4", "click", "3")


def open_menu(app, menus, file_name, expect, background=False, also=()):
    """Right-clicks `file_name` (or, with `background`, the view's background below it), the
    files named `also` selected beside it, and returns the showing menu items once `expect` (a
    pattern) is among them. A click that opened no menu (the toolkit was busy) is tried again."""
    cell, *others = wait(lambda: file_cells(app, [file_name, *also]),
                         f"{', '.join([file_name, *also])} in the view")
    click = (lambda: right_click_background(cell)) if background else \
        (lambda: right_click(cell, others))
    for attempt in range(3):
        menus.popups.clear()
        click()
        try:
            # A click that opens no menu at all is seen sooner than one that opens another.
            wait(lambda: menus.items(app), "a context menu", 3)
            return wait(lambda: named(menus.items(app), expect) and menus.items(app),
                        f"a context menu with {expect!r}", 6)
        except Failure:
            shown = [title(item) for item in menus.items(app)]
            if attempt == 2:
                raise Failure(f"no context menu with {expect!r} (menu: {shown})")
            log(f"no menu with {expect!r} yet (menu: {shown}): right-clicking again")
            if os.environ.get("QUOXEL_E2E_DEBUG"):
                keep_failure(f"-{file_name}-{attempt}")
            close_menu()


def close_menu():
    xdotool("key", "Escape")
    pump(0.3)


def list_view():
    if MANAGER in LIST_VIEW_KEYS:
        xdotool("mousemove", "900", "600", "click", "1")  # focus the view
        xdotool("key", LIST_VIEW_KEYS[MANAGER])


def dismiss_error(app):
    """Closes the message a garbled location left ("Unable to find ..."): it holds the focus."""
    for button in descendants(app, lambda node: node.getRoleName() in PUSH_BUTTON_ROLES
                              and node.name in ("OK", "_OK") and extents(node) is not None):
        choose(button)
        pump(0.5)


def go_to(app, folder, file_name):
    """Types `folder` into the location entry until `file_name` shows in the view: on a busy
    machine the first keys can reach the view before the entry has the focus. Nautilus completes
    what is typed while it is typed, and on a busy machine its completions land among the keys:
    it is asked to open the folder instead, as a desktop does."""
    if MANAGER == "nautilus":
        subprocess.run(["nautilus", folder], check=True, timeout=30)
        return wait(lambda: file_cell(app, file_name), f"{file_name} in the view", 20)
    for attempt in range(3):
        dismiss_error(app)
        xdotool("key", "Escape")
        xdotool("key", "ctrl+l")
        pump(1.0)  # keys typed before the location entry has the focus go elsewhere
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "10", folder)
        xdotool("key", "Return")
        pump(1.0)
        list_view()  # some keep a view per folder
        try:
            return wait(lambda: file_cell(app, file_name), f"{file_name} in the view", 10)
        except Failure:
            if attempt == 2:
                raise
            log(f"{file_name} not in the view yet: typing the location again")


def screenshot(suffix=""):
    """With QUOXEL_E2E_SCREENSHOT=FILE, a picture of the screen in FILE (FILE-SUFFIX.png)."""
    path = os.environ.get("QUOXEL_E2E_SCREENSHOT")
    if path:
        if suffix:
            path = f"{os.path.splitext(path)[0]}-{suffix}.png"
        subprocess.run(["import", "-window", "root", path], check=True)


def quoxel(*args):
    return subprocess.run([QUOXEL, *args], check=True, capture_output=True, text=True).stdout


def open_caja_toolbar_menu(app, menus, pattern, what):
    """The items matching pattern in the menu of Caja's Quoxel toolbar button. Caja makes the
    button anew for each folder it shows, and a click on one it is just replacing (or while the
    window is still being raised) opens nothing: the click is tried again on the button found."""
    for attempt in range(3):
        button = wait(lambda: next(iter(descendants(
            app, lambda node: node.getRoleName() in PUSH_BUTTON_ROLES and node.name == "Quoxel"
            and extents(node) is not None)), None), "Caja's Quoxel toolbar button")
        box = extents(button)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1")
        try:
            return wait(lambda: named(menus.items(app), pattern), what, 5 if attempt < 2 else 15)
        except Failure:
            if attempt == 2:
                raise
            close_menu()  # a menu of the button it replaced, if one opened


def check_caja_toolbar(app, menus):
    items = open_caja_toolbar_menu(app, menus, r"\bMark$", "the toolbar button's menu")
    choose(items[0])
    marked = WATCHED + ".ran"  # the toolbar menu acts on the window's folder
    wait(lambda: os.path.exists(marked), f"{marked} from the toolbar menu's action", 10)
    log("toolbar button: its menu ran the action on the folder")


def check_missing_program_alert(app, menus):
    """An application action whose program is missing: an alert names the action and the
    program, centred on the file manager's window."""
    items = open_menu(app, menus, "target.txt", re.escape(MISSING_ACTION) + "$")
    choose(named(items, re.escape(MISSING_ACTION) + "$")[0])
    expected = f"\u201c{MISSING_ACTION}\u201d could not start {MISSING_PROGRAM}: no such file"
    # Qt and GTK 4 put dialogs in the application's tree, GTK 3 as well.
    label = wait(lambda: next(iter(descendants(app, lambda node: expected in (node.name or "")
                                               and extents(node) is not None)), None),
                 f'the alert "{expected}"', 15)
    dialog = label
    while dialog is not None and dialog.getRoleName() not in ("alert", "dialog", "window"):
        dialog = dialog.parent
    if dialog is None:
        raise Failure(f"the alert's text {expected!r} is in no dialog")
    if MANAGER != "nautilus":  # GTK 4 leaves a dialog's place to the window manager
        box, main = extents(dialog), extents(main_window(app))
        off = (abs(box.x + box.width / 2 - (main.x + main.width / 2)),
               abs(box.y + box.height / 2 - (main.y + main.height / 2)))
        if max(off) > 40:
            raise Failure(f"the alert at {box.x},{box.y} {box.width}x{box.height} is not centred "
                          f"on the window at {main.x},{main.y} {main.width}x{main.height}")
    buttons = descendants(dialog, lambda node: node.getRoleName() in PUSH_BUTTON_ROLES)
    if not buttons:
        raise Failure("the alert has no button")
    choose(buttons[0])
    pump(0.5)
    log(f'the alert says "{expected}"' + ("" if MANAGER == "nautilus" else
                                          ", centred on the file manager's window"))


def main_window(app):
    """The file manager's main window (its largest)."""
    frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
    frames = [frame for frame in frames if frame is not None and extents(frame) is not None]
    return max(frames, key=lambda frame: extents(frame).width * extents(frame).height)


def check_thunar_separators(mark):
    """Thunar puts extensions' items and its own custom actions in one section: a separator
    sets Quoxel's apart."""
    menu = mark.parent
    rows = [(child.getRoleName(), child.name)
            for child in (menu.getChildAtIndex(i) for i in range(menu.childCount))]
    names = [name for _, name in rows]
    ours = [i for i, (_, name) in enumerate(rows) if re.search(r"\bMark$|^Quoxel$", name)]
    own = names.index("Own Custom Action") if "Own Custom Action" in names else None
    if own is None or not ours:
        raise Failure(f"Thunar's own custom action or Quoxel's items are missing: {rows}")
    between = range(own + 1, ours[0]) if own < ours[0] else range(ours[-1] + 1, own)
    if not any(rows[i][0] == "separator" for i in between):
        raise Failure(f"no separator between Quoxel's items and Thunar's own: {rows}")
    log("a separator sets Quoxel's items apart from Thunar's own custom action")


def check_caja_toolbar_outside(app, menus, watch):
    """Outside the watched folders the toolbar button's menu adds the window's folder."""
    open_caja_toolbar_menu(app, menus, re.escape(watch), f"{watch!r} in the toolbar menu")
    close_menu()
    log(f'toolbar button outside the watched folders: its menu offers "{watch}"')


def open_window():
    """The file manager on the accessibility bus, its window sized and in the list view."""
    started = time.monotonic()
    Atspi.set_timeout(3000, 15000)
    menus = Menus()
    app = wait(application, f"{MANAGER} on the accessibility bus", 40)
    # Without a window manager the window keeps its default size, too narrow for Caja's toolbar.
    window = wait(lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", os.path.basename(WATCHED)],
        capture_output=True, text=True).stdout.split(), "the window", 20)[0]
    xdotool("windowsize", window, "1200", "760")
    pump(1.0)
    list_view()
    log(f"window up in {time.monotonic() - started:.1f} s")
    return app, menus


def check_image_action(app, menus):
    """The action limited to images runs on a PNG (and its tooltip shows where menus show them)."""
    items = open_menu(app, menus, "picture.png", re.escape(IMAGE_ACTION) + "$")
    image_item = named(items, re.escape(IMAGE_ACTION) + "$")[0]
    if MANAGER in TOOLTIP_MANAGERS:
        if image_item.description != IMAGE_ACTION_TIP:
            raise Failure(f"the item's tooltip is {image_item.description!r}")
        log(f'the item\'s tooltip says "{IMAGE_ACTION_TIP}"')
    choose(image_item)
    shrunk = os.path.join(WATCHED, "picture.png.shrunk")
    wait(lambda: os.path.exists(shrunk), f"{shrunk} written by the image action", 10)
    log("the action limited to images is absent on a text file and runs on a PNG")
    # The rows below a file that comes move down (in Dolphin some time after it came): the
    # next clicks, on those rows, wait for it in the view.
    wait(lambda: file_cell(app, os.path.basename(shrunk)), f"{shrunk} in the view")
    pump(0.5)


def check_item_looks(app, menus):
    """The item titled for the user's language runs, with a separator before it where the file
    manager's menus have separators."""
    pattern = r"\b" + re.escape(LOOK_ACTION) + "$"
    items = open_menu(app, menus, "target.txt", pattern)
    if named(items, r"\b" + re.escape(LOOK_ACTION_NAME) + "$"):
        raise Failure(f"the item shows its name, not its title for en_US: "
                      f"{[title(item) for item in items]}")
    item = named(items, pattern)[0]
    menu = item.parent
    rows = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    at = next(i for i, row in enumerate(rows) if row is not None and title(row) == title(item))
    before = rows[at - 1].getRoleName() if at > 0 and rows[at - 1] is not None else None
    if MANAGER in SEPARATOR_MANAGERS and before != "separator":
        raise Failure(f"no separator before {LOOK_ACTION!r} (the row before is {before!r})")
    choose(item)
    packed = os.path.join(WATCHED, "target.txt.packed")
    wait(lambda: os.path.exists(packed), f"{packed} written by {LOOK_ACTION!r}", 10)
    log(f'the item shows its title for en_US, "{LOOK_ACTION}", and runs' +
        (", with a separator before it" if MANAGER in SEPARATOR_MANAGERS else ""))
    pump(0.5)


def recorded(name, what):
    """The file `name` in HOME once a script has written it (it moves the whole file there)."""
    path = os.path.join(os.environ["HOME"], name)
    wait(lambda: os.path.exists(path), f"$HOME/{name} written by {what}", 10)
    with open(path, "rb") as record:
        return record.read().decode()


def check_separate_arguments(app, menus):
    """Three names with spaces, selected together, reach the script as three arguments."""
    pattern = rf"\b{re.escape(ARGUMENTS_ACTION)}$"
    items = open_menu(app, menus, SPACED_NAMES[-1], pattern, also=SPACED_NAMES[:-1])
    choose(named(items, pattern)[0])
    arguments = recorded("arguments", f"“{ARGUMENTS_ACTION}”").split("\0")[:-1]
    # In the order the file manager hands over its selection.
    if sorted(arguments) != sorted(os.path.join(WATCHED, name) for name in SPACED_NAMES):
        raise Failure(f"the script's arguments are {arguments!r}")
    log(f"three selected names with spaces reached the script as three arguments: "
        f"{[os.path.basename(argument) for argument in arguments]}")
    if MANAGER == "dolphin":
        # The selection ends as a user ends it, with a click on the view's background: in
        # Dolphin the first click after a menu chosen for several items misses its row.
        x, y = row_point(extents(file_cell(app, SPACED_NAMES[-1])))
        xdotool("mousemove", str(x), str(y + 150), "click", "1")
    pump(0.5)


def open_submenu(item):
    """Opens the submenu of `item`: pointed at and clicked where it has a place on the screen
    (GTK 3 opens submenus on pointing), else through its action."""
    box = extents(item)
    if MANAGER == "nautilus" or box is None:
        choose(item)
    else:
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1")


def check_submenu(app, menus):
    """An action with a submenu path shows in nested submenus of those titles, and runs."""
    first = rf"^{re.escape(SUBMENU_PATH[0])}$"
    open_menu(app, menus, "target.txt", OWN_FILE_ITEM)  # the file's menu, not the folder's
    items = wait(lambda: named(menus.items(app), first) and menus.items(app),
                 f"{SUBMENU_PATH[0]!r} in the file's menu", 6)
    if named(items, rf"\b{re.escape(SUBMENU_ACTION)}$") and MANAGER != "nautilus":
        raise Failure(f"the submenu's item shows before its submenu opens: "
                      f"{[title(item) for item in items]}")
    for depth, submenu in enumerate(SUBMENU_PATH):
        pattern = rf"^{re.escape(submenu)}$"
        open_submenu(wait(lambda: next(iter(named(menus.items(app), pattern)), None),
                          f"the submenu item {'/'.join(SUBMENU_PATH[:depth + 1])!r}", 6))
    pattern = rf"\b{re.escape(SUBMENU_ACTION)}$"
    choose(wait(lambda: next(iter(named(menus.items(app), pattern)), None),
                f"{SUBMENU_ACTION!r} in the submenu {'/'.join(SUBMENU_PATH)!r}", 6))
    target = recorded("submenu", f"“{SUBMENU_ACTION}”")
    if target != os.path.join(WATCHED, "target.txt"):
        raise Failure(f"the submenu's action got {target!r}")
    log(f"the action in the submenu {'/'.join(SUBMENU_PATH)!r} shows there and runs")
    pump(0.5)


def run():
    started = time.monotonic()
    notifications = NotificationRecorder()
    app, menus = open_window()

    items = open_menu(app, menus, "target.txt", r"\bMark$")
    names = [title(item) for item in items]
    if not named(items, r"^Quoxel$|^\.\.\.$"):
        raise Failure(f"no configuration item in {names}")
    log(f"context menu of a watched file holds {[n for n in names if re.search('Mark|Quoxel', n)]}")
    screenshot()
    if named(items, re.escape(IMAGE_ACTION) + "$"):
        raise Failure(f"the action limited to images shows on a text file: {names}")
    if MANAGER == "thunar":
        check_thunar_separators(named(items, r"\bMark$")[0])
    choose(named(items, r"\bMark$")[0])
    marked = os.path.join(WATCHED, "target.txt.ran")
    wait(lambda: os.path.exists(marked), f"{marked} written by the chosen action", 10)
    log("the chosen script action ran on the file")
    pump(0.5)
    check_item_looks(app, menus)

    check_image_action(app, menus)
    check_separate_arguments(app, menus)
    check_submenu(app, menus)

    if MANAGER == "caja":
        check_caja_toolbar(app, menus)

    check_missing_program_alert(app, menus)

    actions = json.loads(quoxel("actions", "list", "--json"))
    quoxel("actions", "disable", actions[0]["uuid"])
    time.sleep(1.0)  # a change must reach the menus within a second
    items = open_menu(app, menus, "target.txt", r"^Quoxel$")
    if named(items, r"\bMark$"):
        raise Failure(f"the disabled action still shows: {[title(item) for item in items]}")
    close_menu()
    log("a disabled action is gone at the next right-click")

    go_to(app, OUTSIDE, "other.txt")
    items = open_menu(app, menus, "other.txt", OWN_FILE_ITEM)
    pump(1.0)  # anything late would be among the items by now
    ours = named(menus.items(app), QUOXEL_ITEM)
    if ours:
        raise Failure(f"Quoxel items outside the watched folders: {[i.name for i in ours]}")
    close_menu()
    log("the context menu of a file outside the watched folders has no Quoxel items")

    watch = watch_item(OUTSIDE)
    items = open_menu(app, menus, "other.txt", re.escape(watch), background=True)
    log(f'the background menu outside the watched folders offers "{watch}"')
    screenshot("background")
    choose(named(items, r"^Quoxel$")[0])
    settings = wait(settings_window, "the settings window opened by the menu's Quoxel item", 20)
    os.kill(settings.get_process_id(), signal.SIGTERM)
    log("the menu's Quoxel item opened the settings window")

    if MANAGER == "caja":
        check_caja_toolbar_outside(app, menus, watch)

    items = open_menu(app, menus, "other.txt", re.escape(watch), background=True)
    choose(named(items, re.escape(watch))[0])
    confirmation = f"Quoxel now watches {OUTSIDE}"
    wait(lambda: OUTSIDE in quoxel("folders", "list"), f"{OUTSIDE} among the watched folders", 20)
    wait(lambda: confirmation in notifications.summaries, f'the notification "{confirmation}"', 10)
    log(f'choosing it watches the folder and says "{confirmation}"')
    open_menu(app, menus, "other.txt", r"^Quoxel$")
    close_menu()
    log("the folder's files have Quoxel's items now")
    log(f"all checks passed in {time.monotonic() - started:.1f} s")


def notices():
    with open(os.environ["QUOXEL_E2E_NOTICES"]) as record:
        return record.read().splitlines()


def notice(pattern, what):
    return wait(lambda: next((line for line in notices() if re.search(pattern, line)), None),
                what, 15)


def run_script_outcomes():
    app, menus = open_window()
    target = os.path.join(WATCHED, "target.txt")

    items = open_menu(app, menus, "target.txt", r"\bFail$")
    choose(named(items, r"\bFail$")[0])
    failed = notice(r"^notify \d+ 0 0 \u201cFail\u201d failed\|", "the failure notice")
    expected = f"The script exited with status 3.\\ncannot go on with {target}"
    if expected not in failed:
        raise Failure(f"the failure notice says {failed!r}")
    log("a failing script's status and standard error reached the notification server")

    items = open_menu(app, menus, "target.txt", r"\bSlow$")
    choose(named(items, r"\bSlow$")[0])
    running = notice(r"^notify \d+ 0 1 Running \u201cSlow\u201d on 1 item\u2026\|\|stop,Stop$",
                     "the running notice with Stop")
    number = running.split()[1]
    # The recorder chooses Stop; stopped as asked, the running notice goes and no failure comes.
    notice(rf"^close {number}$", "the stopped script's running notice withdrawn")
    if any(re.search(r"\u201cSlow\u201d failed", line) for line in notices()):
        raise Failure("the stopped script was reported as failed")
    pid = open(os.path.join(os.environ["HOME"], "slow.pid")).read().strip()
    wait(lambda: process_ended(pid), "the stopped script's shell to end", 10)
    log("a long script was shown running and ended by its notice's Stop")

    items = open_menu(app, menus, "target.txt", r"\bIn Terminal$")
    choose(named(items, r"\bIn Terminal$")[0])
    screen = os.path.join(os.environ["QUOXEL_E2E_ROOT"], "terminal.screen")
    wait(lambda: os.path.exists(target + ".terminal") and os.path.exists(screen) and
         "Press Enter to close" in open(screen).read(), "the script run in the recording terminal",
         15)
    log("a terminal action ran its script in the terminal found first in PATH, kept open for Enter")


def write_tree(path):
    """The accessible tree of every application, to see why a check failed."""
    def describe(node, depth, out):
        try:
            box = extents(node)
            where = f" at {box.x},{box.y} {box.width}x{box.height}" if box else ""
            out.write(f"{'  ' * depth}{node.getRoleName()} {node.name!r}"
                      f"{' showing' if showing(node) else ''}{where}\n")
            if depth < 30 and node.childCount < 200:
                for index in range(node.childCount):
                    describe(node.getChildAtIndex(index), depth + 1, out)
        except Exception as error:  # a broken object must not hide the rest
            out.write(f"{'  ' * depth}({error})\n")

    with open(path, "w") as out:
        describe(pyatspi.Registry.getDesktop(0), 0, out)


def keep_failure(suffix=""):
    """A screenshot and the accessible tree beside FAILURE_SHOT (FAILURE_SHOT-SUFFIX.png)."""
    stem = os.path.splitext(FAILURE_SHOT)[0] + suffix
    subprocess.run(["import", "-window", "root", stem + ".png"], check=False)
    write_tree(stem + ".txt")
    print(f"e2e-{MANAGER}: screenshot in {stem}.png, accessible tree in {stem}.txt",
          file=sys.stderr)


def main():
    try:
        if os.environ.get("QUOXEL_E2E_CASE") == "script-outcomes":
            run_script_outcomes()
        else:
            run()
    except (Failure, subprocess.CalledProcessError, GLib.Error) as error:
        print(f"e2e-{MANAGER}: FAILED: {error}", file=sys.stderr, flush=True)
        keep_failure()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
