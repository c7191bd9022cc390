#!/usr/bin/python3
"""Actions imported from Nemo and Thunar, run in a real file manager. In Nemo and Thunar each
original runs first, as the file manager runs it, then its import through Quoxel, on the same
files with hostile names: Quoxel's arguments are the intact ones, and the original's the same or,
where the file manager is known to break them (the README's mapping table), exactly its broken
form. Every file manager runs one imported action of each format with the right arguments.

Usage: as drive_file_manager.py, after file-manager.sh sourced import-prepare.sh
(QUOXEL_E2E_PREPARE) and with this driver as QUOXEL_E2E_DRIVER.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_file_manager as fm  # noqa: E402  (its arguments are this driver's)

HOME = os.environ["HOME"]
RECORDS = os.path.join(HOME, "records")
W = fm.WATCHED
# The names import-prepare.sh gives the files, in the order the views sort them.
DASH, DOLLAR, QUOTES, NEWLINE = NAMES = (
    "-lead dash.txt", "cost $HOME 100%f.txt", "it's \"quoted\".txt", "new\nline.txt")


def path(name):
    return os.path.join(W, name)


def paths(names):
    return [path(name) for name in names]


# Per file manager: title, the recording's tag, whether it runs on all the names at once (else
# on each name alone) and the intact arguments for the names.
ORACLE = {
    "nemo": [("Nemo List", "n-list", True, paths),
             ("Nemo Double", "n-double", True, paths),
             ("Nemo App", "app", True, paths),
             ("Nemo First", "n-first", False, lambda names: names),
             ("Nemo Quoted", "n-quoted", False, lambda names: names)],
    "thunar": [("Thunar List", "t-list", True, paths),
               ("Thunar Shell", "t-shell", True, lambda names: [W, *names]),
               ("Thunar Item", "t-item", False, lambda names: [path(names[0]), names[0], W]),
               ("Thunar Quoted", "t-quoted", False, lambda names: [path(names[0]), names[0]])],
}
# One imported action of each format, run in every file manager.
IMPORTED = [("Nemo List", "n-list", True, paths),
            ("Thunar Item", "t-item", False, lambda names: [path(names[0]), names[0], W])]

# How the originals break, as the README's mapping table says, in the versions Debian 12 and 13
# ship (the same in both): per (title, name, or None for all the names) the arguments, or None
# where the original runs nothing.
BREAKING_VERSIONS = {"nemo": ("5.6.", "6.4."), "thunar": ("4.18.", "4.20.")}
NEMO_NEWLINE = [*paths(NAMES[:3]), path("new\nnline.txt")]
BROKEN = {
    "nemo": {
        # A newline in a path comes back followed by an "n".
        ("Nemo List", None): NEMO_NEWLINE,
        ("Nemo App", None): NEMO_NEWLINE,
        # %f is the name pasted as it is and split again: at spaces, and a lone quote fails.
        ("Nemo First", DASH): ["-lead", "dash.txt"],
        ("Nemo First", QUOTES): None,
        ("Nemo First", DOLLAR): ["cost", "$HOME", "100%f.txt"],
        ("Nemo First", NEWLINE): ["new", "line.txt"],
        # In quotes the name's own quotes are taken as the line's.
        ("Nemo Quoted", QUOTES): ["it's quoted.txt"],
    },
    "thunar": {
        # A code inside an inserted name (the "%f" of DOLLAR) is expanded too, unquoted.
        ("Thunar Shell", None): [W, DASH, f"cost $HOME 100{W}/-lead", "dash.txt.txt", QUOTES,
                                 NEWLINE],
        ("Thunar Item", DOLLAR): [path(DOLLAR), f"cost $HOME 100{W}/cost", HOME,
                                  "100%f.txt.txt", W],
        # A code in quotes: its value keeps Thunar's own quotes, or is split.
        ("Thunar Quoted", DASH): [f"'{path(DASH)}'", "-lead", "dash.txt"],
        ("Thunar Quoted", QUOTES): None,
        ("Thunar Quoted", DOLLAR): [f"'{W}/cost {HOME} 100%f.txt'", "cost", HOME,
                                    f"100{path(DOLLAR)}.txt"],
        ("Thunar Quoted", NEWLINE): [f"'{path(NEWLINE)}'", "new"],
    },
}


def known_breaks():
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", fm.MANAGER],
                             capture_output=True, text=True).stdout
    if version.startswith(BREAKING_VERSIONS[fm.MANAGER]):
        return BROKEN[fm.MANAGER]
    fm.log(f"no record of how {fm.MANAGER} {version or '(unknown version)'} breaks arguments: "
           "the originals must keep them intact")
    return {}


def recorded(tag, timeout=10):
    """The arguments the recording program wrote as `tag` (taken away for the next run), or
    None when nothing was recorded within `timeout` seconds."""
    record = os.path.join(RECORDS, tag)
    try:
        fm.wait(lambda: os.path.exists(record), f"$HOME/records/{tag}", timeout)
    except fm.Failure:
        return None
    with open(record, "rb") as file:
        arguments = file.read().decode().split("\0")[:-1]
    os.remove(record)
    return arguments


def run_item(app, menus, names, title, tag, imported, timeout=10):
    """Chooses the original `title` (or, `imported`, Quoxel's import of it) in the menu of
    `names` and returns what it recorded."""
    pattern = rf"\b{re.escape(title)} \(Quoxel\)$" if imported else rf"^{re.escape(title)}$"
    items = fm.open_menu(app, menus, names[-1], pattern, also=names[:-1])
    fm.choose(fm.named(items, pattern)[0])
    arguments = recorded(tag, timeout)
    if fm.MANAGER == "dolphin" and len(names) > 1:
        # As drive_file_manager.py ends a selection of several in Dolphin.
        x, y = fm.row_point(fm.extents(fm.file_cell(app, names[-1])))
        fm.xdotool("mousemove", str(x), str(y + 150), "click", "1")
    fm.pump(0.5)
    return arguments


def selections(together):
    return [list(NAMES)] if together else [[name] for name in NAMES]


def run_oracle(app, menus):
    breaks = known_breaks()
    for title, tag, together, intact in ORACLE[fm.MANAGER]:
        for names in selections(together):
            key = (title, None if together else names[0])
            expected = breaks.get(key, intact(names))
            # An original expected to run nothing is given a few seconds.
            original = run_item(app, menus, names, title, tag, False, 10 if expected else 3)
            ours = run_item(app, menus, names, title, tag, True)
            fm.log(f"{title} on {names!r}: {fm.MANAGER} {original!r}, Quoxel {ours!r}")
            if ours != intact(names):
                raise fm.Failure(f"the import of {title!r} got {ours!r}, not {intact(names)!r}")
            if original != expected:
                raise fm.Failure(f"{fm.MANAGER}'s own {title!r} got {original!r}, not "
                                 f"{expected!r}" + (" (its known break)" if key in breaks else ""))
    fm.log("each original and its import agree, or only the import keeps the names intact")


def run_imported(app, menus):
    """One import of each format, but the file manager's own (run_oracle ran those)."""
    for title, tag, together, intact in IMPORTED:
        if any(title == own for own, *_ in ORACLE.get(fm.MANAGER, [])):
            continue
        names = list(NAMES) if together else [DOLLAR]
        ours = run_item(app, menus, names, title, tag, True)
        # The file managers hand a selection over in their own order.
        order = sorted if together else list
        if ours is None or order(ours) != order(intact(names)):
            raise fm.Failure(f"the import of {title!r} got {ours!r}, not {intact(names)!r}")
        fm.log(f"the imported {title!r} shows and runs: {ours!r}")


def main():
    try:
        app, menus = fm.open_window()
        fm.wait(lambda: fm.file_cells(app, NAMES), "the files with hostile names in the view", 20)
        if fm.MANAGER in ORACLE:
            run_oracle(app, menus)
        run_imported(app, menus)
    except (fm.Failure, subprocess.CalledProcessError) as error:
        print(f"e2e-{fm.MANAGER}: FAILED: {error}", file=sys.stderr, flush=True)
        fm.keep_failure()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
