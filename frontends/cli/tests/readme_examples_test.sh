#!/usr/bin/env bash
# Runs the script-action examples of the README exactly as they stand (every ```sh block), then
# chooses each action on files whose names hold spaces and checks what it wrote; then the same
# for the examples of the man page, in settings of their own.
# Usage: readme_examples_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
quoxel_program="$build_dir/Quoxel.app/Contents/MacOS/quoxel"

home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus"
unset DISPLAY WAYLAND_DISPLAY

# runner.sh overwrites /tmp/quoxel.log: one test at a time, and what was there is put back.
exec 9>>/tmp/quoxel-tests.lock
flock 9
saved_log="$home/saved-quoxel.log"
[[ -f /tmp/quoxel.log ]] && cp /tmp/quoxel.log "$saved_log"
restore() {
  if [[ -f "$saved_log" ]]; then cp "$saved_log" /tmp/quoxel.log; else rm -f /tmp/quoxel.log; fi
  rm -rf "$home"
}
trap restore EXIT

quoxel() { "$quoxel_program" "$@"; }
cd "$home"

examples=$(awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' \
  "$source_dir/README.md")
[[ -n "$examples" ]] || { echo "the README has no examples"; exit 1; }
eval "$examples" >/dev/null 2>"$home/examples.err" || {
  echo "an example failed:"; cat "$home/examples.err"; exit 1
}

quoxel runner install --folder "$XDG_DATA_HOME/quoxel/Application Scripts" >/dev/null
mkdir Projects
quoxel folders add Projects 2>/dev/null
first="$home/Projects/My Notes.txt"
second="$home/Projects/plain  two spaces.txt"
printf 'one\ntwo\n' >"$first"
printf 'a\nb\nc\n' >"$second"

# Chooses the action titled $1 in the menu of the selection $2...
choose() {
  local title=$1 selection=() index
  shift
  for item in "$@"; do selection+=(--select "$item"); done
  index=$(quoxel menu "${selection[@]}" --json | python3 -c \
    'import json, sys; print([i["title"] for i in json.load(sys.stdin)["items"]].index(sys.argv[1]))' \
    "$title")
  quoxel menu "${selection[@]}" --choose "$index" >/dev/null
}

failures=0
expect() { # $1: file written, $2: what it must hold
  if [[ "$(cat "$1")" != "$2" ]]; then
    printf 'FAILED: %s holds\n%s\ninstead of\n%s\n' "$1" "$(cat "$1")" "$2"
    failures=$((failures + 1))
  fi
}
choose "Count Lines" "$first" "$second"
expect "$home/line-counts.txt" "$(wc -l "$first" "$second")"
choose "List Paths" "$first" "$second"
expect "$home/paths.txt" "$(printf '%s\n%s' "$first" "$second")"
choose "Sizes" "$first" "$second"
expect "$home/sizes.txt" "$(printf '8 %s\n6 %s' "$first" "$second")"
# Under no language of the user's the item keeps its name.
LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG='' choose "Pack" "$first" "$second"
tar -tzf "$home/packed.tar.gz" >"$home/packed.txt"
expect "$home/packed.txt" "$(printf '%s\n%s' "${first#/}" "${second#/}")"

# The man page's examples (its EXAMPLES section's blocks), from empty settings.
rm -rf "$XDG_CONFIG_HOME" "$home/line-counts.txt"
printf 'x\n' >"$home/Projects/notes.txt"
man_examples=$(awk '/^# / { section = $0 } section == "# EXAMPLES" && /^```$/ { inside = !inside; next }
  section == "# EXAMPLES" && inside' "$source_dir/docs/man/quoxel.1.scd")
[[ -n "$man_examples" ]] || { echo "the man page has no examples"; exit 1; }
eval "$man_examples" >/dev/null 2>"$home/examples.err" || {
  echo "an example of the man page failed:"; cat "$home/examples.err"; exit 1
}
expect "$home/line-counts.txt" "$(cd "$home/Projects" && wc -l "$home/Projects/notes.txt")"
choose "Count Lines" "$first" "$second"
expect "$home/line-counts.txt" "$(wc -l "$first" "$second")"
[[ $failures -eq 0 ]] && echo "the README's and the man page's examples run as written"
exit "$failures"
