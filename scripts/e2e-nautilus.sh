#!/usr/bin/env bash
# End to end in the real Nautilus on a virtual display: a watched folder with a file, a script
# action that marks its targets, runner.sh installed, the built module linked into Nautilus'
# extension folder; open the folder, right-click the file, choose the action with its key and
# check that the mark appears. Exit 0 passed, 1 failed (a screenshot is kept in the build folder),
# 77 skipped (packages missing and not root, or a sanitizer build Nautilus cannot load).
# Usage: scripts/e2e-nautilus.sh BUILD_DIR   (QUOXEL_E2E_SCREENSHOT=FILE: keep a picture of the menu)
set -euo pipefail
build=$(cd "${1:?usage: e2e-nautilus.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
module="$build/Quoxel.app/Contents/PlugIns/QuoxelSync.appex/Contents/Linux/libquoxel-nautilus.so"
quoxel="$build/Quoxel.app/Contents/MacOS/quoxel"
shot="$build/e2e-nautilus-failure.png"

skip() { echo "e2e-nautilus: skipped: $*"; exit 77; }
[[ -f $module && -x $quoxel ]] || { echo "e2e-nautilus: build $build first" >&2; exit 1; }
# (grep -q would end the pipe early and, under pipefail, read as "not found")
if [[ $(nm -D "$module") == *__asan_init* ]]; then skip "the module is built with sanitizers"; fi
for program in nautilus Xvfb xdotool import dbus-run-session; do
  if ! command -v "$program" >/dev/null; then
    [[ $(id -u) == 0 ]] || skip "$program is missing (scripts/install-deps.sh e2e)"
    "$here/install-deps.sh" e2e
    break
  fi
done

root=$(mktemp -d /tmp/quoxel-e2e-XXXXXX)
extensions=$(pkg-config --variable=extensiondir libnautilus-extension-4)
link="$extensions/libquoxel-nautilus.so"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Remove the link only when it is ours.
  if [[ -L $link && $(readlink "$link") == "$module" ]]; then rm -f "$link"; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "e2e-nautilus: FAILED: $*" >&2
  import -window root "$shot" 2>/dev/null && echo "e2e-nautilus: screenshot in $shot" >&2
  exit 1
}

export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_CACHE_HOME="$root/home/.cache" XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME/quoxel/Application Scripts" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER
watched="$root/quoxel-e2e-watched"
mkdir -p "$watched"
echo content >"$watched/target.txt"

# The settings, as the host application writes them (no session bus yet: warnings only).
"$quoxel" folders add "$watched" 2>/dev/null
"$quoxel" actions add-script Mark --shell /bin/sh \
  --script 'for target in $1; do echo ran > "$target.ran"; done' >/dev/null 2>&1
"$quoxel" --bundle "$build/Quoxel.app/Contents/PlugIns/QuoxelSync.appex" runner install \
  --folder "$XDG_DATA_HOME/quoxel/Application Scripts" >/dev/null

[[ ! -e $link || -L $link ]] || fail "$link exists and is not ours"
mkdir -p "$extensions"
ln -sfn "$module" "$link"

display=
for number in $(seq 90 120); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=":$number"; break; fi
done
[[ -n $display ]] || fail "no free display number"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display GDK_BACKEND=x11 GSK_RENDERER=cairo NO_AT_BRIDGE=1
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

dbus-run-session -- nautilus --new-window "$watched" >"$root/nautilus.log" 2>&1 &
pids+=($!)
timeout 30 xdotool search --sync --onlyvisible --name "$(basename "$watched")" >/dev/null ||
  fail "no Nautilus window: $(tail -5 "$root/nautilus.log")"
sleep 2  # the folder loads
# Without a window manager the window sits at 0,0; the first icon of the grid is here.
xdotool mousemove 337 125 click 1 sleep 0.3 click 3 sleep 1
# QUOXEL_E2E_SCREENSHOT=FILE keeps a picture of the open context menu.
if [[ -n ${QUOXEL_E2E_SCREENSHOT:-} ]]; then import -window root "$QUOXEL_E2E_SCREENSHOT"; fi
xdotool key 1  # the mnemonic of the first action, "_1 Mark"
for _ in $(seq 100); do [[ -f $watched/target.txt.ran ]] && break; sleep 0.1; done
[[ -f $watched/target.txt.ran ]] || fail "the action did not run (log: $(tail -5 "$root/nautilus.log"))"
echo "e2e-nautilus: ok"
