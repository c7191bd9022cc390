#!/usr/bin/python3
"""Right-clicks two files of a real file manager in turn and measures each context menu.

Run by scripts/e2e/file-manager.sh as its driver (same arguments), in the private session that
script makes. QUOXEL_BENCH_POPUPS popups are measured after a few to warm up: the time from the
right-click (sent through XTest) to the menu's window mapped, and to its first drawing (the first
XDamage report of that window); the file manager's CPU time per popup (user and system, over the
whole loop) and its resident memory's growth over the loop. One JSON object is appended to the
file QUOXEL_BENCH_OUT. QUOXEL_BENCH_FILES=1 right-clicks one file only (the same selection every
time). Exits 1 when the menu does not show the benchmark's items.
"""
import ctypes
import json
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts/e2e"))
import drive_file_manager as fm  # noqa: E402  (reads the same arguments)

WARM_UP = 3
MAP_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY = 19, 18, 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
ESCAPE_KEYSYM = 0xFF1B
PROCESS_NAMES = {"nautilus": {"nautilus"}, "nemo": {"nemo"}, "caja": {"caja"},
                 "thunar": {"thunar", "Thunar"}, "dolphin": {"dolphin"}}


class X:
    """The little of Xlib, XTest and XDamage the measurement needs, through ctypes."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise fm.Failure("cannot open the display")
        d = ctypes.c_void_p
        for name, args, result in [
                ("XDefaultRootWindow", [d], ctypes.c_ulong),
                ("XSelectInput", [d, ctypes.c_ulong, ctypes.c_long], ctypes.c_int),
                ("XPending", [d], ctypes.c_int), ("XNextEvent", [d, ctypes.c_void_p], ctypes.c_int),
                ("XFlush", [d], ctypes.c_int), ("XConnectionNumber", [d], ctypes.c_int),
                ("XKeysymToKeycode", [d, ctypes.c_ulong], ctypes.c_ubyte)]:
            getattr(self.x11, name).argtypes, getattr(self.x11, name).restype = args, result
        for name, args in [("XTestFakeMotionEvent", [d, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                     ctypes.c_ulong]),
                           ("XTestFakeButtonEvent", [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]),
                           ("XTestFakeKeyEvent", [d, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong])]:
            getattr(self.xtst, name).argtypes = args
        self.damage.XDamageQueryExtension.argtypes = [d, ctypes.c_void_p, ctypes.c_void_p]
        self.damage.XDamageCreate.argtypes = [d, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageDestroy.argtypes = [d, ctypes.c_ulong]
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(base),
                                                 ctypes.byref(error)):
            raise fm.Failure("the display has no DAMAGE extension")
        self.damage_notify = base.value
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.escape = self.x11.XKeysymToKeycode(self.display, ESCAPE_KEYSYM)
        self.event = (ctypes.c_long * 24)()
        self.attributes = (ctypes.c_long * 32)()
        self.x11.XGetWindowAttributes.argtypes = [d, ctypes.c_ulong, ctypes.c_void_p]
        # A window may go while it is looked at: such errors are not fatal here.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.ignore_errors = handler_type(lambda display, error: 0)
        self.x11.XSetErrorHandler.argtypes = [handler_type]
        self.x11.XSetErrorHandler(self.ignore_errors)
        self.fd = self.x11.XConnectionNumber(self.display)

    def next_event(self, deadline):
        """(type, window, override_redirect) of the next event, None at the deadline."""
        while not self.x11.XPending(self.display):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self.fd], [], [], remaining)
        self.x11.XNextEvent(self.display, self.event)
        kind = ctypes.cast(self.event, ctypes.POINTER(ctypes.c_int))[0]
        words = ctypes.cast(self.event, ctypes.POINTER(ctypes.c_ulong))
        ints = ctypes.cast(self.event, ctypes.POINTER(ctypes.c_int))
        if kind == self.damage_notify:
            return kind, words[4], 0  # XDamageNotifyEvent.drawable
        return kind, words[5], ints[12]  # XMapEvent.window, .override_redirect

    def shows_pixels(self, window):
        """Whether `window` is an InputOutput window (input-only ones map too, and draw nothing)."""
        if not self.x11.XGetWindowAttributes(self.display, window, self.attributes):
            return False
        return ctypes.cast(self.attributes, ctypes.POINTER(ctypes.c_int))[10] == 1  # .class

    def drain(self):
        while self.next_event(time.monotonic()) is not None:
            pass

    def point_at(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def click(self, button):
        self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
        self.x11.XFlush(self.display)

    def press_escape(self):
        self.xtst.XTestFakeKeyEvent(self.display, self.escape, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, self.escape, 0, 0)
        self.x11.XFlush(self.display)

    def popup(self, x, y, timeout=20.0):
        """Selects the file at x, y and right-clicks it: (ms from the right-click to the menu
        mapped, to its first drawing), once both happened and the menu was closed again."""
        # The file is selected first, as a user's click does (Nautilus takes a right-click on a
        # file that is not selected only now and then).
        self.point_at(x, y)
        self.click(1)
        time.sleep(0.3)
        self.drain()
        started = time.monotonic()
        self.click(3)
        deadline = started + timeout
        window = mapped = drawn = damage = None
        while drawn is None:
            event = self.next_event(deadline)
            if event is None:
                raise fm.Failure("no context menu showed")
            kind, target, override = event
            if os.environ.get("QUOXEL_E2E_DEBUG") and kind == MAP_NOTIFY:
                ints = ctypes.cast(self.attributes, ctypes.POINTER(ctypes.c_int))
                self.shows_pixels(target)
                fm.log(f"mapped {target:#x} override {override} {ints[2]}x{ints[3]} "
                       f"after {(time.monotonic() - started) * 1000:.1f} ms")
            if kind == MAP_NOTIFY and override and window is None and self.shows_pixels(target):
                mapped = time.monotonic()
                window = target
                damage = self.damage.XDamageCreate(self.display, window, DAMAGE_REPORT_NON_EMPTY)
                self.x11.XFlush(self.display)
            elif kind == self.damage_notify and target == window:
                drawn = time.monotonic()
        self.damage.XDamageDestroy(self.display, damage)
        self.press_escape()
        while True:
            event = self.next_event(deadline)
            if event is None:
                raise fm.Failure("the context menu did not close")
            if event[0] in (UNMAP_NOTIFY, DESTROY_NOTIFY) and event[1] == window:
                break
        # Let the file manager settle, as between a user's clicks (some take a click that comes at
        # once for part of the closing menu's).
        time.sleep(0.2)
        return (mapped - started) * 1000, (drawn - started) * 1000


def file_manager_pid():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if comm.read().strip() in PROCESS_NAMES[fm.MANAGER]:
                        return int(entry)
            except OSError:
                continue
    raise fm.Failure("the file manager's process is not found")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def centre(cell):
    box = fm.extents(cell)
    return box.x + min(box.width // 2, 40), box.y + box.height // 2


def run():
    popups = int(os.environ.get("QUOXEL_BENCH_POPUPS", "50"))
    mode = os.environ["QUOXEL_BENCH_MODE"]
    count = int(os.environ["QUOXEL_BENCH_ACTIONS"])
    app = fm.wait(fm.application, f"{fm.MANAGER} on the accessibility bus", 40)
    window = fm.wait(lambda: fm.subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", os.path.basename(fm.WATCHED)],
        capture_output=True, text=True).stdout.split(), "the window", 20)[0]
    fm.xdotool("windowsize", window, "1200", "760")
    fm.pump(1.0)
    fm.list_view()
    menus = fm.Menus()
    # The menu shows what is measured: the benchmark's first item, or Quoxel's own alone. (Over
    # the accessibility bus a menu of a thousand items takes longer to read than to measure.)
    if count <= 100:
        expected = r"Bench 0$|^Actions$" if count and (mode != "native" or fm.MANAGER in (
            "nemo", "thunar", "dolphin")) else r"^Quoxel$"
        fm.open_menu(app, menus, "target.txt", expected)
        fm.close_menu()
    cells = [fm.wait(lambda: fm.file_cell(app, name), name) for name in ("target.txt", "second.txt")]
    points = [centre(cell) for cell in cells][: int(os.environ.get("QUOXEL_BENCH_FILES", "2"))]
    fm.pump(0.5)

    x = X()
    pid = file_manager_pid()
    for index in range(WARM_UP):
        x.popup(*points[index % len(points)])
        fm.pump()
    memory_before, cpu_before = resident_mib(pid), cpu_seconds(pid)
    mapped, drawn = [], []
    for index in range(popups):
        shown, painted = x.popup(*points[index % len(points)])
        mapped.append(shown)
        drawn.append(painted)
        fm.pump()  # the accessibility events of the popup, outside the measured time
    cpu = (cpu_seconds(pid) - cpu_before) / popups * 1000
    growth = resident_mib(pid) - memory_before
    result = {"manager": fm.MANAGER, "mode": mode, "actions": count, "popups": popups,
              "mapped_ms": statistics.median(mapped), "drawn_ms": statistics.median(drawn),
              "cpu_ms": cpu, "growth_mib": growth}
    with open(os.environ["QUOXEL_BENCH_OUT"], "a") as out:
        out.write(json.dumps(result) + "\n")
    fm.log(f"{mode} N={count}: mapped {result['mapped_ms']:.1f} ms, drawn "
           f"{result['drawn_ms']:.1f} ms, CPU {cpu:.1f} ms a popup, memory +{growth:.1f} MiB "
           f"over {popups} popups")


def main():
    try:
        run()
    except (fm.Failure, fm.subprocess.CalledProcessError, fm.GLib.Error) as error:
        print(f"bench-{fm.MANAGER}: FAILED: {error}", file=sys.stderr, flush=True)
        fm.subprocess.run(["import", "-window", "root", fm.FAILURE_SHOT], check=False)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
