#!/usr/bin/python3
"""Floods a file manager's module with FolderDidUpdate and ActionDidUpdate and reports what its
host process does meanwhile: its memory, how many times the module refreshed its items, and how
long a menu takes while the flood goes on.

The host is the stand-in Nemo (or another file manager's) preview program of the build tree, run
in a throwaway home with 200 watched folders on a private D-Bus session; nothing is left behind.

Usage: notification_flood.py BUILD_DIR [--host nemo] [--rate N] [--seconds S]
  --rate N     signals a second to aim at (default: as many as the bus takes)
  --seconds S  how long the flood lasts (default 10)
Prints one line per half second (time, resident memory, refreshes so far) and a summary.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PATH = "/org/quoxel/DistributedNotificationCenter"
INTERFACE = "org.quoxel.DistributedNotificationCenter"


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--host", default="nemo")
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    quoxel = os.path.join(build, "Quoxel.app", "Contents", "MacOS", "quoxel")
    preview = os.path.join(build, "frontends", "tests", "quoxel-preview-" + args.host)

    root = tempfile.mkdtemp(prefix="quoxel-flood-")
    processes = []
    bus_pid = None
    try:
        home = os.path.join(root, "home")
        runtime = os.path.join(root, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        address = "unix:path=" + os.path.join(root, "bus")
        env = {
            "PATH": "/usr/bin:/bin",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "GSETTINGS_BACKEND": "memory",
            "GIO_USE_VFS": "local",
            "DBUS_SESSION_BUS_ADDRESS": address,
        }
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-pid=1",
                              "--address=" + address], capture_output=True, text=True, check=True)
        bus_pid = int(out.stdout.split()[0])

        folders = []
        for index in range(200):
            folder = os.path.join(root, "watched", "folder %03d" % index)
            os.makedirs(folder)
            folders.append({"folder": "file://" + folder.replace(" ", "%20") + "/",
                            "isEnabled": True})
        open(os.path.join(root, "watched", "folder 000", "a.txt"), "w").close()
        subprocess.run([quoxel, "defaults", "write", "folders", "--json", json.dumps(folders)],
                       env=env, check=True, capture_output=True)
        subprocess.run([quoxel, "actions", "add-app", "/usr/bin/true", "--name", "True"],
                       env=env, check=True, capture_output=True)

        host = subprocess.Popen([preview, "--watch"], env=env, stdout=subprocess.PIPE, text=True)
        processes.append(host)
        refreshes = [0]

        def count():
            for line in host.stdout:
                if line.strip() == "items-updated":
                    refreshes[0] += 1
        if host.stdout.readline().strip() != "watching":
            raise SystemExit("the host did not start")
        threading.Thread(target=count, daemon=True).start()
        time.sleep(2)  # the module subscribes
        before = resident_mib(host.pid)

        connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        names = [GLib.Variant("(s)", ("FolderDidUpdate",)), GLib.Variant("(s)", ("ActionDidUpdate",))]
        sent = 0
        started = time.monotonic()
        next_sample = started
        peak = before
        print("  time   RSS MiB   refreshes   signals")
        while time.monotonic() - started < args.seconds:
            for _ in range(500):
                connection.emit_signal(None, PATH, INTERFACE, "Posted", names[sent % 2])
                sent += 1
            connection.flush_sync(None)
            now = time.monotonic()
            if args.rate:
                ahead = sent / args.rate - (now - started)
                if ahead > 0:
                    time.sleep(ahead)
            if now >= next_sample:
                rss = resident_mib(host.pid)
                peak = max(peak, rss)
                print("%6.1f %9.1f %11d %9d" % (now - started, rss, refreshes[0], sent))
                next_sample += 0.5
        flood_seconds = time.monotonic() - started
        connection.close_sync(None)
        at_end = resident_mib(host.pid)
        refreshes_at_end = refreshes[0]
        # Quiet: a second without a refresh (given up after a minute).
        ended = time.monotonic()
        last, last_change = refreshes[0], ended
        while time.monotonic() - last_change < 1.0 and time.monotonic() - ended < 60:
            time.sleep(0.1)
            if refreshes[0] != last:
                last, last_change = refreshes[0], time.monotonic()
        after = resident_mib(host.pid)
        print("signals %d in %.1f s (%.0f/s); RSS before %.1f MiB, peak %.1f, at the end %.1f, "
              "once quiet %.1f; refreshes %d during the flood, %d after it, quiet %.1f s after it"
              % (sent, flood_seconds, sent / flood_seconds, before, max(peak, at_end), at_end,
                 after, refreshes_at_end, refreshes[0] - refreshes_at_end, last_change - ended))
    finally:
        for process in processes:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        if bus_pid:
            os.kill(bus_pid, signal.SIGTERM)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
