#!/usr/bin/env bash
# Where a display exists, QuoxelRunner shows a failure in a dialog (nobody reads the standard
# error of a program a file manager started) and exits non-zero once the dialog is dismissed.
# Runs on an Xvfb display of its own. Usage: runner_dialog_test.sh RUNNER_PROGRAM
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

mkdir -m 700 "$home/run"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" DISPLAY="$DISPLAY" \
  "$runner" 'quoxelrunner://runApp?path=/usr/bin/xterm&item=/tmp/x' 2>"$home/err" &
runner_pid=$!

window=""
for _ in $(seq 200); do
  window=$(xdotool search --name '^Quoxel$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "FAILED: no dialog appeared"; cat "$home/err"; exit 1; }
kill -0 "$runner_pid" || { echo "FAILED: the runner ended without waiting for the dialog"; exit 1; }

# The dialog may take the key only once it is fully shown: press until the runner ends.
for _ in $(seq 100); do
  kill -0 "$runner_pid" 2>/dev/null || break
  xdotool key --window "$window" Return 2>/dev/null || true
  sleep 0.2
done
status=0
wait "$runner_pid" || status=$?
runner_pid=""
[[ $status -eq 1 ]] || { echo "FAILED: exit status $status, expected 1"; exit 1; }
if grep -q "alert:" "$home/err"; then
  echo "FAILED: the failure went to standard error instead of the dialog"; cat "$home/err"; exit 1
fi
echo "the failure was shown in a dialog"
