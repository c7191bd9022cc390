#!/usr/bin/python3
"""How long the settings window takes to draw its first page, and how much memory it holds then,
for large settings: N actions (half scripts, half applications), and one action with a 10 MB name
and a 30 MB script. Each case runs the real window on a virtual display with a throwaway home.

The first page counts as drawn when the window is mapped and the program has settled (under a
tenth of a processor for half a second): GTK draws a mapped window's first frame before that. The
syntax checks of the scripts in view, which start afterwards a shell or two at a time, cost the
window itself little. Memory is the resident set at that moment and its peak.

Usage: settings_window_bench.py BUILD_DIR [CASE...]
  CASE: a number of actions, or "huge" (default: 1000 10000 100000 huge)
Prints one line a case: case, seconds to the first page, resident MiB, peak MiB.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from settings_window_test import tagged_processes  # noqa: E402

TAG = "QUOXEL_WINDOW_BENCH"
IDLE_SECONDS = 0.5  # settled for this long
GIVE_UP_SECONDS = 300


def actions(count):
    records = []
    for index in range(count):
        record = {"actionType": index % 2, "uuid": str(uuid.uuid4()).upper(),
                  "name": "Action %d" % index, "shell": "/bin/sh",
                  "script": "echo %d \"$@\"\n" % index if index % 2 == 0 else "",
                  "isEnabled": index % 3 != 0, "silent": False, "hidesOthers": False}
        if index % 2:
            record["applicationPath"] = "/usr/bin/program-%d" % index
        records.append(record)
    return records


def huge_action():
    return [{"actionType": 0, "uuid": str(uuid.uuid4()).upper(), "name": "N" * (10 << 20),
             "shell": "/bin/sh", "script": "# " + "s" * (30 << 20) + "\n", "isEnabled": True,
             "silent": False, "hidesOthers": False}]


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def memory_mib(pid):
    found = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                found[key] = int(value.split()[0]) / 1024
    return found["VmRSS"], found["VmHWM"]


def window_mapped(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quoxel$"], env=env,
                           capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""


def run_case(build, case):
    bundle = os.path.join(build, "Quoxel.app", "Contents", "MacOS")
    root = tempfile.mkdtemp(prefix="quoxel-window-bench-")
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_RUNTIME_DIR": runtime,
                "GSETTINGS_BACKEND": "memory", "GIO_USE_VFS": "local", "GDK_BACKEND": "x11",
                "GSK_RENDERER": "cairo", "NO_AT_BRIDGE": "1", "LANG": "C.UTF-8",
                TAG: root})
    xvfb = window = bus = None
    try:
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1280x800x24", "-nolisten", "tcp"], pass_fds=[write_end],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            env["DISPLAY"] = ":" + display.readline().strip()
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1", "--address=unix:dir=" + runtime], env=env,
                             check=True, capture_output=True, text=True).stdout.split("\n")
        env["DBUS_SESSION_BUS_ADDRESS"] = out[0]
        bus = int(out[1])

        records = huge_action() if case == "huge" else actions(int(case))
        data = os.path.join(root, "actions.json")
        with open(data, "w") as out_file:
            json.dump(records, out_file)
        subprocess.run([os.path.join(bundle, "quoxel"), "defaults", "write", "actions",
                        "--data-file", data], env=env, check=True)
        os.remove(data)

        start = time.monotonic()
        window = subprocess.Popen([os.path.join(bundle, "quoxel-settings")], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not window_mapped(env):
            if window.poll() is not None:
                return "%s: the window ended (status %d)" % (case, window.returncode)
            if time.monotonic() - start > GIVE_UP_SECONDS:
                return "%s: no window after %d s" % (case, GIVE_UP_SECONDS)
            time.sleep(0.02)
        # CPU ticks (1/100 s) over the last IDLE_SECONDS, sampled every 50 ms.
        samples = [(time.monotonic(), cpu_ticks(window.pid))]
        last_busy = samples[0][0]
        while samples[-1][0] - last_busy < IDLE_SECONDS:
            time.sleep(0.05)
            now = (time.monotonic(), cpu_ticks(window.pid))
            if now[1] - samples[-1][1] > 0.1 * 100 * (now[0] - samples[-1][0]) + 1:
                last_busy = now[0]
            samples.append(now)
        resident, peak = memory_mib(window.pid)
        return "%s: first page %.2f s, %.0f MiB resident, %.0f MiB peak" % (
            "one action of 40 MB" if case == "huge" else case + " actions", last_busy - start,
            resident, peak)
    finally:
        for process in (window, xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait(timeout=30)
        # What the bus started for the run (a document portal, GVfs) carries the tag.
        for pid in [*tagged_processes(root, TAG), *([bus] if bus else [])]:
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        time.sleep(0.5)
        with open("/proc/self/mounts") as mounts:
            for point in [line.split()[1] for line in mounts]:
                if point.startswith(root):
                    subprocess.run(["fusermount", "-u", "-z", point], check=False)
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for program in ("Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(program) is None:
            print("settings_window_bench: %s is missing" % program, file=sys.stderr)
            return 2
    build = os.path.abspath(sys.argv[1])
    for case in sys.argv[2:] or ["1000", "10000", "100000", "huge"]:
        print(run_case(build, case), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
