#!/usr/bin/env bash
# Where a display exists, QuoxelRunner shows a failure in a dialog (nobody reads the standard
# error of a program a file manager started) and exits non-zero once the dialog is dismissed;
# and a link that asks it to watch a folder without the extension's proof is asked about in a
# dialog whose default is "Cancel". Runs on an Xvfb display of its own.
# Usage: runner_dialog_test.sh RUNNER_PROGRAM
set -euo pipefail
runner=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

home=$(mktemp -d)
cleanup() {
  [[ -n "${runner_pid:-}" ]] && kill "$runner_pid" 2>/dev/null
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

mkfifo "$home/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$home/display"
export DISPLAY=":$display"

mkdir -m 700 "$home/run" "$home/work"

# Starts the runner with the request $1, waits for its dialog, presses the keys $2... in it and
# sets `status` to the runner's exit status.
answer_dialog() {
  local request=$1
  shift
  # Under AddressSanitizer, fontconfig's caches that GTK keeps until exit are no leak of ours.
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" DISPLAY="$DISPLAY" ASAN_OPTIONS=detect_leaks=0 \
    "$runner" "$request" 2>"$home/err" &
  runner_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Quoxel$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || { echo "FAILED: no dialog appeared for $request"; cat "$home/err"; exit 1; }
  sleep 0.5
  kill -0 "$runner_pid" || { echo "FAILED: the runner ended without waiting for the dialog"; exit 1; }
  # The dialog may take keys only once it is fully shown: press until the runner ends.
  for _ in $(seq 100); do
    kill -0 "$runner_pid" 2>/dev/null || break
    xdotool key --window "$window" "$@" 2>/dev/null || true
    sleep 0.3
  done
  status=0
  wait "$runner_pid" || status=$?
  runner_pid=""
  if grep -q "alert:" "$home/err"; then
    echo "FAILED: the dialog's text went to standard error instead"; cat "$home/err"; exit 1
  fi
}

settings="$home/config/quoxel/K7XQ2WMT4R.quoxel.plist"
answer_dialog 'quoxelrunner://runApp?path=/usr/bin/xterm&item=/tmp/x' Return
[[ $status -eq 1 ]] || { echo "FAILED: exit status $status after a failure, expected 1"; exit 1; }
echo "the failure was shown in a dialog"

answer_dialog "quoxelrunner://addFolder?folder=$home/work" Return
[[ $status -eq 1 ]] || { echo "FAILED: exit status $status after Return, expected 1"; exit 1; }
[[ ! -e "$settings" ]] || { echo "FAILED: Return (the default, Cancel) added the folder"; exit 1; }
answer_dialog "quoxelrunner://addFolder?folder=$home/work" Tab Return
[[ $status -eq 0 ]] || { echo "FAILED: exit status $status after Add Folder"; cat "$home/err"; exit 1; }
grep -q "$home/work" "$settings" || { echo "FAILED: Add Folder did not add the folder"; exit 1; }
echo "a folder from a link was added only once the user chose Add Folder"
