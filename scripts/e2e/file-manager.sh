#!/usr/bin/env bash
# End to end in a real file manager on a virtual display. The built module is put where the file
# manager loads it (an overlay seen only inside a private mount namespace), the session is
# private (HOME, XDG folders, D-Bus, X display), and drive_file_manager.py works the menus
# through AT-SPI as a user would: the Quoxel items are there, a script action changes the file,
# an action limited to images is absent on a text file and runs on a PNG (its description is
# the tooltip where the file manager shows one), three selected names with spaces reach a script
# as three arguments, an action in a submenu shows there and runs,
# an application whose program is missing is named in an alert centred on the window, an item
# shows its title for the user's language and, where the menus have separators, one before it,
# `quoxel actions disable` shows at the next right-click, a file outside the watched folders has
# no Quoxel items, the background of such a folder offers to watch it by name and doing so is
# confirmed in a desktop notification (and Caja's toolbar button runs an action, and offers the
# folder outside). Afterwards no process of the run is left and nothing stays mounted; both are
# checked.
# Exit 0 passed, 1 failed (a screenshot is kept in BUILD_DIR), 77 skipped (packages missing and
# not root, no namespaces, or a sanitizer build the file manager cannot load).
# Usage: scripts/e2e/file-manager.sh MANAGER BUILD_DIR   (MANAGER: an id of frontends/file-managers.ini)
#   QUOXEL_E2E_SCREENSHOT=FILE keeps a picture of the context menu with Quoxel's items.
#   QUOXEL_E2E_CASE=script-outcomes runs the case of how script actions end instead: a failing
#   script's standard error reaches the session's notification server (the tests' recorder), and
#   a long one (ignoring SIGTERM) shows a notice whose "Stop" ends it, and a terminal action
#   opens the recording terminal first in PATH.
#   QUOXEL_E2E_PREPARE=FILE (sourced before the file manager starts) and QUOXEL_E2E_DRIVER=PROGRAM
#   (run instead of drive_file_manager.py, with the same arguments, for at most
#   QUOXEL_E2E_TIMEOUT seconds) let bench/file-manager-bench.sh use the same private session.
set -euo pipefail
manager=${1:?usage: file-manager.sh MANAGER BUILD_DIR}
build=$(cd "${2:?usage: file-manager.sh MANAGER BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
me="e2e-$manager"
bundle="$build/Quoxel.app/Contents/PlugIns/QuoxelSync.appex"
module="$bundle/Contents/Linux/libquoxel-$manager.so"
quoxel="$build/Quoxel.app/Contents/MacOS/quoxel"
shot="$build/e2e-$manager-failure.png"

skip() { echo "$me: skipped: $*"; exit 77; }
fail() { echo "$me: FAILED: $*" >&2; exit 1; }

# What the file manager needs, where it loads modules from, how it starts (its section of
# frontends/file-managers.ini).
source "$here/../file-managers.sh"
file_managers | grep -qx -e "$manager" || fail "unknown file manager '$manager'"
programs=("$(file_manager "$manager" program)")
read -ra start <<<"$(file_manager "$manager" start)"
# Where the file manager loads modules from, as this build's configure found it.
extensions=$(awk -v id="$manager" '$1 == id { print $2 }' "$build/file-manager-folders")

if [[ ${QUOXEL_E2E_INSIDE:-} != 1 ]]; then
  [[ -f $module && -x $quoxel ]] || fail "build $build first"
  # (grep -q would end the pipe early and, under pipefail, read as "not found")
  if [[ $(nm -D "$module") == *__asan_init* ]]; then skip "the module is built with sanitizers"; fi
  for program in "${programs[@]}" Xvfb xdotool xprop import dbus-daemon unshare; do
    if ! command -v "$program" >/dev/null; then
      [[ $(id -u) == 0 ]] || skip "$program is missing (scripts/install-deps.sh e2e)"
      "$here/../install-deps.sh" e2e
      break
    fi
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is missing"
  unshare --mount --pid --fork true 2>/dev/null || skip "no private namespaces here (needs root)"

  root=$(mktemp -d "/tmp/quoxel-$me-XXXXXX")
  started=$(date +%s%N)
  # A private mount namespace for the module, a private PID namespace so that even a run killed
  # by a timeout leaves nothing: its processes end with the namespace.
  status=0
  QUOXEL_E2E_INSIDE=1 QUOXEL_E2E_ROOT=$root unshare --mount --propagation private --pid --fork \
    --mount-proc --kill-child "$0" "$@" || status=$?
  # What the run left, seen from outside: no process of its session, no mount under its folder.
  left=$(grep -l -s -z -F "QUOXEL_E2E_ROOT=$root" /proc/[0-9]*/environ 2>/dev/null || true)
  [[ -z $left ]] || { echo "$me: FAILED: processes left: $left" >&2; status=1; }
  if grep -q -F "$root" /proc/self/mountinfo; then
    echo "$me: FAILED: mounts left under $root" >&2
    status=1
  fi
  rm -rf "$root"
  tenths=$((($(date +%s%N) - started) / 100000000))
  echo "$me: $( ((status == 0)) && echo ok || echo "exit $status") in $((tenths / 10)).$((tenths % 10)) s"
  exit $status
fi

# Inside the namespaces from here on.
root=$QUOXEL_E2E_ROOT
tag="QUOXEL_E2E_ROOT=$root"

# Processes of this run: every one carries the run's folder in its environment (the bus passes
# its environment on to the services it starts).
run_pids() {
  local entry pid
  for entry in $(grep -l -s -z -F "$tag" /proc/[0-9]*/environ 2>/dev/null || true); do
    pid=${entry#/proc/}
    pid=${pid%/environ}
    # Not this script, nor the grep above (gone by now).
    if [[ $pid != "$$" && $pid != "$BASHPID" && -d /proc/$pid ]]; then echo "$pid"; fi
  done
}

# FUSE mount points under the run's folder (the type follows the "-" that ends optional fields).
fuse_mounts() {
  awk -v root="$root" '{ for (i = 7; $i != "-"; i++); if ($(i + 1) ~ /^fuse/ &&
    index($5, root) == 1) print $5 }' /proc/self/mountinfo
}

cleanup() {
  local status=$? pid mount mounts processes
  trap - EXIT
  mounts=$(fuse_mounts | wc -l)
  processes=$(run_pids | wc -l)
  # Unmount FUSE file systems first: a server that is stopped before its mount leaves the mount
  # point unusable ("Operation not permitted").
  for mount in $(fuse_mounts); do
    fusermount3 -u -z "$mount" 2>/dev/null || fusermount -u -z "$mount" 2>/dev/null ||
      umount -l "$mount" 2>/dev/null || true
  done
  for pid in $(run_pids); do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 30); do [[ -z $(run_pids) ]] && break; sleep 0.1; done
  for pid in $(run_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [[ -n $(run_pids) ]]; then
    echo "$me: FAILED: still running: $(run_pids | tr '\n' ' ')" >&2
    status=1
  fi
  if [[ -n $(fuse_mounts) ]]; then
    echo "$me: FAILED: still mounted: $(fuse_mounts | tr '\n' ' ')" >&2
    status=1
  fi
  echo "$me: stopped $processes processes of the session, unmounted $mounts FUSE mounts"
  exit $status
}
trap cleanup EXIT

export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_CACHE_HOME="$root/home/.cache" XDG_RUNTIME_DIR="$root/runtime"
export QUOXEL_E2E_ROOT=$root
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
# Menu images on, as Cinnamon and MATE set them (GTK 3 hides menu icons otherwise).
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-menu-images=true\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER NO_AT_BRIDGE
# One of Thunar's own custom actions, shown for every file beside Quoxel's items.
mkdir -p "$XDG_CONFIG_HOME/Thunar"
cat >"$XDG_CONFIG_HOME/Thunar/uca.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<actions><action><icon></icon><name>Own Custom Action</name><unique-id>1-1</unique-id>
<command>true %f</command><description>Thunar's own</description><patterns>*</patterns>
<text-files/><other-files/></action></actions>
EOF
watched="$root/quoxel-e2e-watched"
outside="$root/quoxel-e2e-outside"
mkdir -p "$watched" "$outside"
echo content >"$watched/target.txt"
echo content >"$outside/other.txt"
# A real PNG (2x1), for drive_file_manager.py's action limited to images (another driver's
# folder stays as it was: with a picture in it the benchmark's Nautilus runs showed no menu).
if [[ -z ${QUOXEL_E2E_DRIVER:-} ]]; then
  base64 -d >"$watched/picture.png" <<<'iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQg0AD3oDfnfpf5cAAAAASUVORK5CYII='
  # Names with spaces (one doubled), selected together for the action given separate arguments.
  for name in "first file.txt" "second  file.txt" "third file.txt"; do
    echo content >"$watched/$name"
  done
fi

# The settings, as the host application writes them (no session bus yet: warnings only).
"$quoxel" folders add "$watched" 2>/dev/null
# As the README has it: the first script action installs the runner script.
"$quoxel" actions add-script Mark --shell /bin/sh \
  --script 'for target in $1; do echo ran > "$target.ran"; done' >/dev/null 2>&1
"$quoxel" actions add-app /opt/quoxel-e2e-missing/mousepad --name "Open in Missing" --force \
  >/dev/null 2>&1
"$quoxel" actions add-script "Shrink Image" --shell /bin/sh --mime 'image/*' \
  --description "Makes the picture smaller" \
  --script 'for target in $1; do echo shrunk > "$target.shrunk"; done' >/dev/null 2>&1
# Each target an argument of its own, written ending in a NUL; and an action in a submenu.
"$quoxel" actions add-script "Record Arguments" --shell /bin/sh --arguments separate --script \
  'printf "%s\0" "$@" >"$HOME/arguments.part" && mv "$HOME/arguments.part" "$HOME/arguments"' \
  >/dev/null 2>&1
"$quoxel" actions add-script "Sub Item" --shell /bin/sh --submenu "Quoxel Tests/Sub" --script \
  'printf "%s" "$1" >"$HOME/submenu.part" && mv "$HOME/submenu.part" "$HOME/submenu"' \
  >/dev/null 2>&1
[[ $("$quoxel" runner check 2>/dev/null) == true ]] ||
  fail "the first script action did not install the runner script"
if [[ -z ${QUOXEL_E2E_DRIVER:-} && -z ${QUOXEL_E2E_CASE:-} ]]; then
  # How an item looks: a separator before it, a theme icon, and a title for the user's language
  # (en_US, which finds "en"; the file managers read English).
  export LANGUAGE=en_US:en
  "$quoxel" actions add-script Pack --shell /bin/sh --separator-before --icon-name \
    package-x-generic --name-for "en=Pack Up" --name-for "de=Packen" \
    --script 'for target in $1; do echo packed > "$target.packed"; done' >/dev/null 2>&1
fi
if [[ ${QUOXEL_E2E_CASE:-} == script-outcomes ]]; then
  "$quoxel" actions add-script Fail --shell /bin/sh \
    --script 'echo "cannot go on with $1" >&2; exit 3' >/dev/null 2>&1
  "$quoxel" actions add-script Slow --shell /bin/sh \
    --script 'trap "" TERM; echo $$ > "$HOME/slow.pid"; sleep 60' >/dev/null 2>&1
  # A terminal action, and the terminal it finds first in PATH: a recording one that logs how it
  # was started and what it shows, and runs its command with nobody at the keyboard.
  "$quoxel" actions add-script "In Terminal" --shell /bin/sh --run-in terminal \
    --script 'echo ran > "$1.terminal"' >/dev/null 2>&1
  mkdir -p "$root/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/terminal.argv"\nexec "$@" >"%s/terminal.screen" 2>&1 </dev/null\n' \
    "$root" "$root" >"$root/bin/xdg-terminal-exec"
  chmod 0755 "$root/bin/xdg-terminal-exec"
  export PATH="$root/bin:$PATH"
fi
# Another program's own settings for the run (the benchmark's), sourced here: it sees this
# script's variables and may set install_module=0 to leave Quoxel's module out, or module= to
# install another.
install_module=1
if [[ -n ${QUOXEL_E2E_PREPARE:-} ]]; then . "$QUOXEL_E2E_PREPARE"; fi

# The module where the file manager looks, seen only here: an overlay over the nearest folder
# that exists (Debian does not create some extension folders).
covered=$extensions
while [[ ! -d $covered ]]; do covered=$(dirname "$covered"); done
mkdir -p "$root/overlay/upper" "$root/overlay/work"
mount -t overlay overlay \
  -o "lowerdir=$covered,upperdir=$root/overlay/upper,workdir=$root/overlay/work" "$covered"
mkdir -p "$extensions"
if ((install_module)); then
  ln -s "$module" "$extensions/"
  if [[ $module == "$bundle/"* ]]; then  # (the benchmark's control module is not Quoxel's)
    status_line=$("$quoxel" extension status | grep "^$manager:" || true)
    [[ $status_line == "$manager: installed true, enabled true" ]] ||
      fail "quoxel extension status says '$status_line'"
  fi
fi

exec 3>"$root/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
exec 3>&-
for _ in $(seq 100); do [[ -s $root/display ]] && break; sleep 0.05; done
[[ -s $root/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$root/display")" GDK_BACKEND=x11 GSK_RENDERER=cairo
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

bus=$(dbus-daemon --session --fork --print-address=1)
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
# Qt registers with the accessibility bus only at start: bring it up first.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' ||
  fail "no accessibility bus"
# Qt, told to be accessible from the start, takes the accessibility bus from the display's
# AT_SPI_BUS property and otherwise asks the session bus in the background, racing its own
# start-up (it then stays off the bus for good): give it the property.
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | tr -d ' ')
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y_bus"

if [[ ${QUOXEL_E2E_CASE:-} == script-outcomes ]]; then
  # The session's notification server: it records each notice and chooses "Stop" as a user would.
  export QUOXEL_E2E_NOTICES="$root/notices"
  "$build/platform/notification_recorder" "$QUOXEL_E2E_NOTICES" --invoke stop --after-ms 500 &
  for _ in $(seq 100); do grep -q '^ready' "$QUOXEL_E2E_NOTICES" 2>/dev/null && break; sleep 0.05; done
  grep -q '^ready' "$QUOXEL_E2E_NOTICES" || fail "the notification recorder did not start"
fi

"${start[@]}" "$watched" >"$root/$manager.log" 2>&1 &
status=0
timeout "${QUOXEL_E2E_TIMEOUT:-150}" /usr/bin/python3 "${QUOXEL_E2E_DRIVER:-$here/drive_file_manager.py}" \
  "$manager" "$watched" "$outside" "$quoxel" "$shot" || status=$?
if ((status != 0)); then
  echo "$me: the file manager said: $(tail -5 "$root/$manager.log")" >&2
  exit 1
fi
echo "$me: the checks passed"
