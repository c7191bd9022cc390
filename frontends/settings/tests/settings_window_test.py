#!/usr/bin/python3
"""The real settings window, driven through the accessibility tree (AT-SPI) as a user would with
a screen reader, on a virtual display with a private D-Bus session and a throwaway home.

Adds a folder through the folder chooser, adds a script action in the editor, adds an application
from the installed ones and a program through the file chooser, renames them and gives one an
icon, edits the script, previews the menu of a file inside and outside the watched folders,
reads the warnings on the rows of actions that cannot run, declines to edit an action of
megabytes, sees a watched folder that goes marked at once, reorders two actions, disables one,
removes one and takes that back with Undo; then checks that the settings
hold exactly the expected lists, that a running stand-in file manager (the Nautilus stand-in
host with the built module) was told, that a folder added with `quoxel folders add` while the
window is open appears in it, that a second start raises the one window, and that a settings
file it cannot read is reported and left as it is.

Usage: settings_window_test.py BUILD_DIR [--screenshots DIR]
  --screenshots DIR  also saves each page (1000x700, light theme) as DIR/settings-<page>.png
Exit status: 0 passed, 1 failed, 77 skipped (a program the test needs is missing).
"""

import importlib.util
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
# The script the test types into the editor.
COPY_PATHS = 'printf "%s\\n" "$QUOXEL_SELECTED_FILE_PATHS" | xclip -selection clipboard'
TAG = "QUOXEL_SETTINGS_GUI_TEST"


def same_role(actual, wanted):
    # AT-SPI 2.56 calls the push-button role "button".
    return actual == wanted or {actual, wanted} == {"push button", "button"}


def matches(actual, name, exact):
    """`actual` is (or starts with) `name`; GTK 4.18 leaves the mnemonic's "_" out of names."""
    return any(actual == wanted if exact else actual.startswith(wanted)
               for wanted in {name, name.replace("_", "", 1)})


class Failure(Exception):
    pass


def wait_for(predicate, what, timeout=20.0):
    """The first true value of predicate() within timeout seconds; fails with `what`."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the accessibility tree changes under our feet
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


class Session:
    """Display, bus, home and every process of the run; stop() leaves nothing behind."""

    def __init__(self, build):
        self.build = build
        self.bundle = os.path.join(build, "Quoxel.app", "Contents", "MacOS")
        self.root = tempfile.mkdtemp(prefix="quoxel-settings-gui-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        self.tag = "%s-%d" % (TAG, os.getpid())
        self.processes = []
        self.xvfb = None
        self.bus_pid = None
        self.env = {
            key: value
            for key, value in os.environ.items()
            if key not in ("WAYLAND_DISPLAY", "NO_AT_BRIDGE", "SESSION_MANAGER", "LANGUAGE",
                           "LC_ALL", "LC_MESSAGES", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY")
        }
        self.env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_RUNTIME_DIR": self.runtime,
            "GSETTINGS_BACKEND": "memory",
            "GIO_USE_VFS": "local",
            "GIO_USE_VOLUME_MONITOR": "unix",
            "GDK_BACKEND": "x11",
            "GSK_RENDERER": "cairo",
            "LANG": "C.UTF-8",
            "ASAN_OPTIONS": "detect_leaks=0",
            TAG: self.tag,
        })

    def start(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten",
             "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        out = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1",
             "--address=unix:dir=" + self.runtime],
            env=self.env, check=True, capture_output=True, text=True).stdout.split("\n")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = out[0]
        self.bus_pid = int(out[1])
        # The accessibility client in this process reaches the session through these.
        os.environ.update(self.env)

    def spawn(self, argv, **options):
        process = subprocess.Popen(argv, env=self.env, **options)
        self.processes.append(process)
        return process

    def quoxel(self, *args, check=True):
        result = subprocess.run([os.path.join(self.bundle, "quoxel"), *args], env=self.env,
                                capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure("quoxel %s: %s" % (" ".join(args), result.stderr))
        return result

    def settings(self):
        return json.loads(self.quoxel("settings", "--json").stdout)

    def settings_file(self):
        return os.path.join(self.home, ".config", "quoxel", "K7XQ2WMT4R.quoxel.plist")

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", "-crop",
                        "1000x700+0+0", path], env=self.env, check=True, timeout=30)

    def window_id(self, window_name):
        """The X window named `window_name`, once it is on the display."""
        return wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--name", "^%s$" % window_name], env=self.env,
            capture_output=True, text=True).stdout.split(), window_name + " on the display")[0]

    def press_keys(self, window_name, keys, text=None, closes=False):
        """Presses `keys` in the window named `window_name`, then types `text` if given (the file
        chooser takes a path so). Keys that close the window may find it gone on release."""
        window = self.window_id(window_name)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env, check=True)
        # A key sent to a window that closes on its press has its release go elsewhere: such
        # keys go to the focused window as typed ones do.
        target = [] if closes else ["--window", window]
        subprocess.run(["xdotool", "key", *target, keys], env=self.env, check=True)
        if text is not None:
            time.sleep(0.3)
            subprocess.run(["xdotool", "type", "--delay", "10", text], env=self.env, check=True)

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # What the bus started for the run (accessibility bus, registry...) carries the tag.
        for pid in tagged_processes(self.tag):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.bus_pid:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        while tagged_processes(self.tag) and time.monotonic() < deadline:
            time.sleep(0.1)
        for pid in tagged_processes(self.tag):
            os.kill(pid, signal.SIGKILL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)
        with open("/proc/self/mounts") as mounts:
            for line in mounts:
                point = line.split()[1]
                if point.startswith(self.root):
                    subprocess.run(["fusermount", "-u", "-z", point], check=False)
        shutil.rmtree(self.root, ignore_errors=True)
        left = tagged_processes(self.tag)
        if left:
            raise Failure("processes left running: %s" % left)


def tagged_processes(tag, variable=TAG):
    """The processes (but this one) whose environment sets `variable` to `tag`."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as environ:
                if (variable + "=" + tag).encode() in environ.read().split(b"\0"):
                    found.append(int(name))
        except OSError:
            pass
    return found


class Window:
    """The settings application as the accessibility tree shows it."""

    def __init__(self, pyatspi):
        self.atspi = pyatspi

    def application(self):
        for application in self.atspi.Registry.getDesktop(0):
            if application is not None and application.name == "quoxel-settings":
                # Nothing here runs the event loop that keeps the cache current: start afresh.
                application.clear_cache()
                return application
        return None

    def focused_text(self, root):
        """The focused text entry under `root`, or None."""
        if root is None:
            return None
        try:
            if root.getRoleName() == "text" and \
                    self.atspi.STATE_FOCUSED in root.getState().getStates():
                root.queryEditableText()
                return root
        except Exception:
            return None
        for index in range(root.childCount):
            found = self.focused_text(root.getChildAtIndex(index))
            if found is not None:
                return found
        return None

    def toplevel(self, title):
        application = self.application()
        if application is None:
            return None
        for child in application:
            if child is not None and child.name == title:
                return child
        return None

    def toplevels(self, title):
        application = self.application()
        return [child for child in application if child is not None and child.name == title]

    def find(self, root, role, name, exact=False):
        """The first visible node of `role` whose name is (or starts with) `name`."""
        if root is None:
            return None
        try:
            states = root.getState().getStates()
            if self.atspi.STATE_VISIBLE not in states:
                return None
            if same_role(root.getRoleName(), role) and matches(root.name or "", name, exact):
                return root
        except Exception:
            return None
        for index in range(root.childCount):
            found = self.find(root.getChildAtIndex(index), role, name, exact)
            if found is not None:
                return found
        return None

    def find_all(self, root, role, name):
        """Every visible node of `role` whose name starts with `name`."""
        if root is None:
            return []
        try:
            if self.atspi.STATE_VISIBLE not in root.getState().getStates():
                return []
            found = [root] if same_role(root.getRoleName(), role) and matches(
                root.name or "", name, False) else []
        except Exception:
            return []
        for index in range(root.childCount):
            found += self.find_all(root.getChildAtIndex(index), role, name)
        return found

    def control(self, title, role, name, exact=False):
        try:
            return wait_for(lambda: self.find(self.toplevel(title), role, name, exact),
                            "%s %r in %r" % (role, name, title))
        except Failure as failure:
            application = self.application()
            shown = [child.name for child in application] if application else []
            raise Failure("%s (windows: %s)" % (failure, shown))

    def press(self, title, role, name, exact=False):
        node = self.control(title, role, name, exact)
        action = node.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        action.doAction(names.index("toggle") if "toggle" in names else
                        names.index("click") if "click" in names else 0)

    def open_dialog(self, button, title):
        """Presses `button` in the main window until the dialog `title` shows: on a busy machine a
        press can reach a page that the stack has not shown yet."""
        for attempt in range(3):
            self.press("Quoxel", "push button", button, exact=True)
            try:
                return wait_for(lambda: self.toplevel(title), "the dialog " + title, 8.0)
            except Failure:
                if attempt == 2:
                    raise

    def set_text(self, title, name, text):
        node = self.control(title, "text", name, exact=True)
        if not node.queryEditableText().setTextContents(text):
            raise Failure("cannot type into " + name)

    def shows(self, role, name):
        return self.find(self.toplevel("Quoxel"), role, name, exact=True) is not None


def check(condition, message):
    if not condition:
        raise Failure(message)


def stored_action(session, name):
    return next((a for a in session.settings()["actions"] if a["name"] == name), None)


def enter_location(session, window, title, path):
    """Puts `path` into the location entry of the file chooser `title`. Typed key by key, a path
    can meet a completion that GTK 4.18's chooser adds late: the focused entry gets the whole
    path at once where it can."""
    session.press_keys(title, "ctrl+l")
    time.sleep(0.3)
    entry = window.focused_text(window.toplevel(title))
    if entry is not None:
        entry.queryEditableText().setTextContents(path)
    else:
        session.press_keys(title, "ctrl+l", path)


def choose_file(session, window, title, path, accept):
    """Types `path` into the file chooser `title` and presses its `accept` button."""
    window.control(title, "push button", "_Cancel")
    enter_location(session, window, title, path)
    # The chooser may not have taken all typed keys yet: a press too soon picks nothing.
    for attempt in range(3):
        window.press(title, "push button", accept)
        try:
            return wait_for(lambda: window.toplevel(title) is None, "the chooser to close", 3.0)
        except Failure:
            if attempt == 2:
                raise


def add_and_edit_applications(session, window, viewer):
    """Adds an application from the installed ones and a program from the file chooser, then
    renames the first and gives it an icon: each stored as made."""
    editor = write_desktop_entry(session, "text-editor.desktop", "Text Editor")
    program = os.path.join(session.home, "bin", "tidy-up")
    os.makedirs(os.path.dirname(program))
    with open(program, "w") as script:
        script.write("#!/bin/sh\nexit 0\n")
    os.chmod(program, 0o755)
    icon = os.path.join(session.home, "Pictures", "notes.png")
    write_png(icon, 32, (0x30, 0x70, 0xc0))

    window.open_dialog("Add Application…", "Choose an Application")
    window.control("Choose an Application", "list item", "Text Editor", exact=True)
    # The search narrows the list to the one row; Enter takes the first row shown. The search
    # entry gets its text in one go where it can: keys typed before GTK 4.18's dialog has put
    # the focus there go elsewhere.
    chooser = window.toplevel("Choose an Application")
    search = window.focused_text(chooser) or window.find(chooser, "text", "")
    if search is not None:
        search.queryComponent().grabFocus()
        search.queryEditableText().setTextContents("Text Ed")
    else:
        session.press_keys("Choose an Application", "ctrl+a", "Text Ed")
    # Rows the search leaves out go from the tree (GTK 4.18) or stop showing (GTK 4.8).
    def left_out(name):
        row = window.find(window.toplevel("Choose an Application"), "list item", name, exact=True)
        return row is None or window.atspi.STATE_SHOWING not in row.getState().getStates()
    wait_for(lambda: left_out("Image Viewer"), "the search to narrow")
    session.press_keys("Choose an Application", "Return", closes=True)
    wait_for(lambda: stored_action(session, "Text Editor"),
             "Text Editor stored (shown: %s)" % shown_toasts(window))
    check(stored_action(session, "Text Editor").get("applicationPath") == editor,
          "Text Editor: %s" % stored_action(session, "Text Editor"))

    window.open_dialog("Add Application…", "Choose an Application")
    window.press("Choose an Application", "push button", "Other Program…", exact=True)
    choose_file(session, window, "Choose a Program", program, "_Choose")
    wait_for(lambda: stored_action(session, "tidy-up"),
             "the chosen program stored (shown: %s)" % shown_toasts(window))
    check(stored_action(session, "tidy-up").get("applicationPath") == program,
          "tidy-up: %s" % stored_action(session, "tidy-up"))
    # One toast at a time: the newest replaces the one shown.
    wait_for(lambda: window.shows("label", "“tidy-up” added") and not window.shows(
        "label", "“Text Editor” added"), "the newest toast alone")
    check(len(window.find_all(window.toplevel("Quoxel"), "push button", "_Undo")) == 1,
          "more than one toast")

    uuid = stored_action(session, "Text Editor")["uuid"]
    window.press("Quoxel", "push button", "Edit “Text Editor”")
    window.set_text("Edit Action", "Name", "Notes")
    window.press("Edit Action", "push button", "Choose Image…", exact=True)
    choose_file(session, window, "Choose an Icon", icon, "_Choose")
    wait_for(lambda: window.find(window.toplevel("Edit Action"), "push button",
                                 "Use the standard icon", exact=True).getState().contains(
                                     window.atspi.STATE_SENSITIVE), "the chosen icon")
    window.press("Edit Action", "push button", "Save", exact=True)
    wait_for(lambda: stored_action(session, "Notes"),
             "the renamed application stored (shown: %s)" % shown_toasts(window))
    notes = stored_action(session, "Notes")
    check(notes["uuid"] == uuid and notes.get("applicationPath") == editor and
          notes.get("icon") and stored_action(session, "Text Editor") is None,
          "Notes: %s" % notes)
    # Renaming an application action the command added keeps it too.
    window.press("Quoxel", "push button", "Edit “Image Viewer”")
    window.set_text("Edit Action", "Name", "Viewer")
    window.press("Edit Action", "push button", "Save", exact=True)
    wait_for(lambda: stored_action(session, "Viewer"),
             "Image Viewer renamed (shown: %s)" % shown_toasts(window))
    check(stored_action(session, "Viewer").get("applicationPath") == viewer,
          "Viewer: %s" % stored_action(session, "Viewer"))


def edit_script_and_preview(session, window, watched):
    """Edits the script action in its editor, then previews the menu of a file inside a watched
    folder and of one outside them."""
    window.press("Quoxel", "push button", "Edit “Copy Paths”")
    window.set_text("Edit Action", "Name", "Copy Paths Now")
    window.set_text("Edit Action", "Script", "true")
    window.press("Edit Action", "push button", "Choose Image…", exact=True)
    choose_file(session, window, "Choose an Icon", os.path.join(session.home, "Pictures",
                                                                 "notes.png"), "_Choose")
    wait_for(lambda: window.find(window.toplevel("Edit Action"), "push button",
                                 "Use the standard icon", exact=True).getState().contains(
                                     window.atspi.STATE_SENSITIVE), "the chosen icon")
    window.press("Edit Action", "push button", "Save", exact=True)
    wait_for(lambda: stored_action(session, "Copy Paths Now"), "the edited script stored")
    edited = stored_action(session, "Copy Paths Now")
    check(edited["script"] == "true" and edited["shell"] == "/bin/sh" and edited.get("icon"),
          "Copy Paths Now: %s" % edited)

    inside = os.path.join(watched, "beach.jpg")
    outside = os.path.join(session.home, "loose.txt")
    for path in (inside, outside):
        open(path, "w").close()
    window.open_dialog("Preview Menu…", "Preview the Menu of a File")
    choose_file(session, window, "Preview the Menu of a File", inside, "_Show Menu")
    window.control("Menu Preview", "list item", "Copy Paths Now", exact=True)
    session.press_keys("Menu Preview", "Escape", closes=True)
    wait_for(lambda: window.toplevel("Menu Preview") is None, "the preview to close")
    window.open_dialog("Preview Menu…", "Preview the Menu of a File")
    choose_file(session, window, "Preview the Menu of a File", outside, "_Show Menu")
    window.control("Menu Preview", "label", "“loose.txt” is not inside a watched folder")
    check(window.find(window.toplevel("Menu Preview"), "list item", "Copy Paths Now",
                      exact=True) is None, "an action offered outside the watched folders")
    session.press_keys("Menu Preview", "Escape", closes=True)
    wait_for(lambda: window.toplevel("Menu Preview") is None, "the preview to close")


def warnings_on_rows(session, window):
    """Actions that cannot run now, stored by the command, show why on their rows."""
    later = os.path.join(session.root, "later-shell")  # installed while the window is open
    for args in (["Broken", "--shell", "/bin/sh", "--script", "if then"],
                 ["No Shell", "--shell", "/usr/bin/nosuchshell", "--script", "true"],
                 ["Later Shell", "--shell", later, "--script", "true"]):
        # A command that refuses to store what cannot run now stores it when forced.
        if session.quoxel("actions", "add-script", *args, check=False).returncode != 0:
            session.quoxel("actions", "add-script", *args, "--force")
    check({"Broken", "No Shell"} <= {a["name"] for a in session.settings()["actions"]},
          "the actions to warn about were not stored: %s" % session.settings()["actions"])
    # The rows say what the command and the editor say (one rule for all of them).
    cases = [("Broken", "Cannot run now: the script has a syntax error: ", "Syntax error"),
             ("No Shell", "Cannot run now: the shell /usr/bin/nosuchshell: No such file", ""),
             ("Later Shell", "Cannot run now: the shell " + later, "No such file"),
             ("Copy Paths Now", None, None)]
    for name, warning, detail in cases:
        row = window.control("Quoxel", "list item", name, exact=True)
        if warning is None:
            time.sleep(1)  # a syntax check would have ended
            check(window.find(row, "label", "Cannot run now") is None, name + " warned about")
            continue
        label = wait_for(lambda: window.find(
            window.control("Quoxel", "list item", name, exact=True), "label", warning),
            "the warning on " + name)
        check(detail in label.name, "%s: %s" % (name, label.name))
    # Once the shell is there, the next change of the settings (to another row) clears its row.
    with open(later, "w") as shell:
        shell.write("#!/bin/sh\n")
    os.chmod(later, 0o755)
    session.quoxel("actions", "disable", "No Shell")
    wait_for(lambda: window.find(window.control("Quoxel", "list item", "Later Shell", exact=True),
                                 "label", "Cannot run now") is None, "the warning on Later Shell gone")


def oversized_action(session, window):
    """An action stored by another program with a name and script of megabytes: its row shows
    the start of its name, the editor declines it, and the window stays up."""
    actions = session.settings()["actions"]
    actions.append({"actionType": 0, "uuid": "0F0F0F0F-1111-2222-3333-444455556666",
                    "name": "Huge" + "N" * (2 << 20), "shell": "/bin/sh",
                    "script": "#" * (8 << 20), "isEnabled": False, "silent": False,
                    "hidesOthers": False})
    data = os.path.join(session.root, "actions.json")
    with open(data, "w") as out:
        json.dump(actions, out)
    session.quoxel("defaults", "write", "actions", "--data-file", data)
    shown = "Huge" + "N" * 196 + "…"
    window.control("Quoxel", "list item", shown, exact=True)
    window.press("Quoxel", "push button", "Edit “HugeNNN")
    window.control("Quoxel", "label", "“Huge" + "N" * 26 + "…” is too large to edit here")
    check(window.toplevel("Edit Action") is None, "an editor opened on megabytes")
    session.quoxel("actions", "remove", "0F0F0F0F-1111-2222-3333-444455556666")
    wait_for(lambda: window.find(window.toplevel("Quoxel"), "list item", "HugeNNN") is None,
             "the huge action gone")


def write_png(path, size, rgb):
    """A square PNG of one colour."""
    row = b"\0" + bytes(rgb) * size
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    with open(path, "wb") as image:
        image.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


def write_desktop_entry(session, name, title):
    path = os.path.join(session.home, ".local", "share", "applications", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=%s\nExec=true %%F\n"
                    "Icon=image-x-generic\n" % title)
    return path


def shown_toasts(window):
    """The texts of the labels the main window shows, to tell why a step failed."""
    found = []

    def walk(node):
        if node is None:
            return
        if node.getRoleName() == "label" and node.name:
            found.append(node.name)
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index))

    try:
        walk(window.toplevel("Quoxel"))
    except Exception:
        pass
    return [text for text in found if text.startswith("Not saved")] or found[-3:]


def take_screenshots(session, window, folder):
    os.makedirs(folder, exist_ok=True)
    # The pictures show the pages, not the last toast.
    wait_for(lambda: window.find(window.toplevel("Quoxel"), "push button", "_Undo") is None,
             "the toasts to go")
    for page in ("Folders", "Actions", "Options", "Setup"):
        window.press("Quoxel", "page tab", page, exact=True)
        time.sleep(1.0)
        session.screenshot(os.path.join(folder, "settings-%s.png" % page.lower()))
    window.press("Quoxel", "page tab", "Actions", exact=True)


def run(session, screenshots):
    import pyatspi  # after the session's bus is in the environment

    window = Window(pyatspi)
    # The accessibility bus and registry start on this first request; an application started
    # before they answer runs without accessibility.
    wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, "the accessibility bus")
    # The window shows paths inside the home folder with "~".
    photos = os.path.join(session.home, "Pictures", "Holidays")
    docs = os.path.join(session.home, "Documents")
    os.makedirs(photos)
    os.makedirs(docs)
    viewer = write_desktop_entry(session, "image-viewer.desktop", "Image Viewer")
    session.quoxel("actions", "add-script", "Count Words", "--shell", "/bin/sh", "--script",
                   'wc -w $1 | tail -n 1 > "$HOME/words.txt"')
    session.quoxel("actions", "add-app", viewer, "--name", "Image Viewer")
    before = {action["name"]: action["uuid"] for action in session.settings()["actions"]}

    # A file manager that runs meanwhile: the stand-in Nautilus with the built module.
    host = session.spawn(
        [os.path.join(session.build, "frontends", "tests", "quoxel-preview-nautilus"), "--watch"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    host_lines = []
    threading.Thread(target=lambda: host_lines.extend(host.stdout), daemon=True).start()
    wait_for(lambda: "watching\n" in host_lines, "the stand-in file manager to start")

    session.spawn([os.path.join(session.bundle, "quoxel-settings")])
    try:
        wait_for(lambda: window.toplevel("Quoxel"), "the settings window")
    except Failure:
        desktop = pyatspi.Registry.getDesktop(0)
        raise Failure("no settings window; applications: %s; windows: %s" % (
            [a.name for a in desktop if a is not None],
            [c.name for c in window.application()] if window.application() else None))

    # A folder through the folder chooser.
    window.open_dialog("Add Folders…", "Add Watched Folders")
    window.control("Add Watched Folders", "push button", "_Cancel")
    enter_location(session, window, "Add Watched Folders", photos + "/")
    window.press("Add Watched Folders", "push button", "_Add")
    wait_for(lambda: window.shows("list item", "~/Pictures/Holidays"),
             "the new folder in the window")
    wait_for(lambda: "items-updated\n" in host_lines, "items-updated in the file manager")

    # A script action through the editor.
    window.press("Quoxel", "page tab", "Actions", exact=True)
    window.open_dialog("Add Script…", "New Script Action")
    window.set_text("New Script Action", "Name", "Copy Paths")
    window.set_text("New Script Action", "Script", COPY_PATHS)
    window.press("New Script Action", "push button", "Add", exact=True)
    wait_for(lambda: window.shows("list item", "Copy Paths"), "the new action in the window")

    # Reorder, disable, remove and undo.
    window.press("Quoxel", "push button", "Move “Copy Paths” up", exact=True)
    wait_for(lambda: [a["name"] for a in session.settings()["actions"]] ==
             ["Count Words", "Copy Paths", "Image Viewer"], "Copy Paths before Image Viewer")
    window.press("Quoxel", "check box", "Enable “Count Words”")
    wait_for(lambda: not session.settings()["actions"][0]["isEnabled"], "Count Words disabled")
    window.press("Quoxel", "push button", "Remove “Image Viewer”", exact=True)
    wait_for(lambda: len(session.settings()["actions"]) == 2, "Image Viewer removed")
    # The toast of the removal, once it has replaced the one shown before.
    wait_for(lambda: window.shows("label", "“Image Viewer” removed") and len(
        window.find_all(window.toplevel("Quoxel"), "push button", "_Undo")) == 1,
             "the toast of the removal alone")
    window.press("Quoxel", "push button", "_Undo")
    wait_for(lambda: len(session.settings()["actions"]) == 3, "Image Viewer back")
    # Undo by keyboard too.
    window.press("Quoxel", "push button", "Remove “Copy Paths”", exact=True)
    wait_for(lambda: len(session.settings()["actions"]) == 2, "Copy Paths removed")
    session.press_keys("Quoxel", "ctrl+z")
    wait_for(lambda: len(session.settings()["actions"]) == 3, "Copy Paths back")

    stored = session.settings()
    check(stored["folders"] == [{"folder": "file://" + photos + "/", "isEnabled": True}],
          "folders: %s" % stored["folders"])
    actions = stored["actions"]
    check([(a["name"], a["actionType"], a["isEnabled"]) for a in actions] ==
          [("Count Words", 0, False), ("Copy Paths", 0, True), ("Image Viewer", 1, True)],
          "actions: %s" % actions)
    check(actions[1]["shell"] == "/bin/sh" and actions[1]["script"] == COPY_PATHS,
          "Copy Paths: %s" % actions[1])
    check(actions[0]["uuid"] == before["Count Words"] and
          actions[2]["uuid"] == before["Image Viewer"],
          "records kept their identity: %s" % actions)
    check(actions[2].get("applicationPath") == viewer, "Image Viewer: %s" % actions[2])

    if screenshots:
        # The pages as a new user's first actions leave them, before the cases below crowd them.
        take_screenshots(session, window, screenshots)
    add_and_edit_applications(session, window, viewer)
    edit_script_and_preview(session, window, photos)
    warnings_on_rows(session, window)
    oversized_action(session, window)

    # A change made with the command while the window is open appears in it.
    session.quoxel("folders", "add", docs)
    session.press_keys("Quoxel", "alt+1")
    wait_for(lambda: window.shows("list item", "~/Documents"), "the folder the command added")
    # A watched folder that goes is marked while the window is open, and unmarked when it is back.
    os.rmdir(docs)
    wait_for(lambda: window.shows("label", "This folder no longer exists"), "the gone folder marked")
    os.makedirs(docs)
    wait_for(lambda: not window.shows("label", "This folder no longer exists"),
             "the folder back unmarked")

    # A second start raises the one window.
    opened = session.quoxel("open-host", check=False)
    check(opened.returncode == 0, "open-host: %s" % opened.stderr)
    time.sleep(2)
    check(len(window.toplevels("Quoxel")) == 1, "more than one settings window")
    starts = [p for p in session.processes if p.args[0].endswith("quoxel-settings")]
    check(starts[0].poll() is None, "the running window ended")

    # A settings file that cannot be read: reported, and never overwritten.
    with open(session.settings_file(), "wb") as broken:
        broken.write(b"bplist00 this is not a property list")
    wait_for(lambda: window.find(window.toplevel("Quoxel"), "label",
                                 "Quoxel cannot read its settings"), "the error banner")
    window.press("Quoxel", "page tab", "Options", exact=True)
    window.press("Quoxel", "check box", "Collapse into One Item")
    wait_for(lambda: window.find(window.toplevel("Quoxel"), "label", "Not saved: "),
             "the refusal to save")
    with open(session.settings_file(), "rb") as kept:
        check(kept.read() == b"bplist00 this is not a property list", "the file was overwritten")


def run_in_session(name, build, run, programs=("Xvfb", "dbus-daemon")):
    """Runs run(session) in a session of its own, then stops it: the exit status, SKIP when one
    of `programs` is missing. `name` heads what it prints."""
    for program in programs:
        if shutil.which(program) is None:
            print("%s: skipped: %s is missing" % (name, program))
            return SKIP
    session = Session(os.path.abspath(build))
    status = 0
    try:
        session.start()
        run(session)
        print("%s: ok" % name)
    except Failure as failure:
        print("%s: FAILED: %s" % (name, failure), file=sys.stderr)
        status = 1
    finally:
        try:
            session.stop()
        except Failure as failure:
            print("%s: FAILED: %s" % (name, failure), file=sys.stderr)
            status = 1
    return status


def main():
    if len(sys.argv) not in (2, 4) or (len(sys.argv) == 4 and sys.argv[2] != "--screenshots"):
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    screenshots = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    for program in ("Xvfb", "dbus-daemon", "xdotool", "import"):
        if shutil.which(program) is None:
            print("settings_window_test: skipped: %s is missing (scripts/install-deps.sh test)"
                  % program)
            return SKIP
    # Only whether it is there: imported once the session's bus is set.
    if importlib.util.find_spec("pyatspi") is None:
        print("settings_window_test: skipped: python3-pyatspi is missing")
        return SKIP
    session = Session(build)
    status = 0
    try:
        session.start()
        run(session, screenshots)
        print("settings_window_test: ok")
    except Failure as failure:
        print("settings_window_test: FAILED: %s" % failure, file=sys.stderr)
        status = 1
        if screenshots:
            os.makedirs(screenshots, exist_ok=True)
            session.screenshot(os.path.join(screenshots, "settings-failure.png"))
    finally:
        try:
            session.stop()
        except Failure as failure:
            print("settings_window_test: FAILED: %s" % failure, file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
