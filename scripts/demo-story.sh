#!/usr/bin/env bash
# The demo story: a throwaway home, watched folders and actions added with the quoxel command,
# and what the extension then reads. Usage: scripts/demo-story.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: demo-story.sh BUILD_DIR}" && pwd)
quoxel_program="$build_dir/Quoxel.app/Contents/MacOS/quoxel"

demo_home=$(mktemp -d)
trap 'rm -rf "$demo_home"' EXIT
export HOME="$demo_home"
export XDG_CONFIG_HOME="$demo_home/config" XDG_DATA_HOME="$demo_home/data"
export XDG_CACHE_HOME="$demo_home/cache" XDG_STATE_HOME="$demo_home/state"
export XDG_RUNTIME_DIR="$demo_home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# No session bus of the user's is touched: changes are announced on a private one when
# dbus-daemon exists, and otherwise the command says it could not announce them.
unset DISPLAY WAYLAND_DISPLAY
export DBUS_SESSION_BUS_ADDRESS="unix:path=$demo_home/no-bus"
if command -v dbus-daemon >/dev/null; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    --address="unix:path=$demo_home/bus")
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  bus_pid=$(sed -n 2p <<<"$bus")
  trap 'kill "$bus_pid" 2>/dev/null; rm -rf "$demo_home"' EXIT
fi

step() { printf '\n\033[1m== %s\033[0m\n' "$1"; }
quoxel() { (set -x; "$quoxel_program" "$@"); }
cd "$demo_home"
mkdir -p "Projects/My Work" Projects/archive Downloads

step "A fresh home: nothing stored, every setting reads its default"
quoxel settings --json

step "Watch two folders (paths are taken against the working directory), one of them disabled"
quoxel folders add "Projects/My Work"
quoxel folders add Downloads
quoxel folders add Projects/archive --disabled
quoxel folders list

step "Disable Downloads again: the extension only watches the enabled folders"
quoxel folders disable Downloads
quoxel folders enabled-paths

step "Add an application action and a script action"
quoxel actions add-app /usr/bin/eog --name "Image Viewer" --hides-others
script_uuid=$(quoxel actions add-script "Count Lines" --shell /bin/sh --script 'wc -l "$@"')
quoxel actions add-app /usr/share/applications/org.gnome.TextEditor.desktop
quoxel actions list

step "Disable the script action: the menus list only enabled actions"
quoxel actions disable "$script_uuid"
quoxel actions enabled --json

step "Everything as the extension reads it"
quoxel settings --json

step "How it is stored: the lists are JSON data in the settings file"
ls -l "$XDG_CONFIG_HOME/quoxel"
quoxel defaults read

step "A list the command cannot read is never overwritten"
quoxel defaults write folders --json '{"not":"a list"}'
quoxel folders add Downloads || echo "(refused, exit code $?)"
quoxel folders enabled-paths
echo "(the extension reads an unreadable list as empty)"

step "The extension's view: a readable folder list again, and the script action enabled"
quoxel defaults delete folders
quoxel folders add "Projects/My Work"
quoxel actions enable "$script_uuid"
touch "Projects/My Work/notes.txt" "Projects/My Work/photo.png" Downloads/setup.zip
export LANGUAGE=${LANGUAGE:-en}

step "Right-click on two files inside a watched folder: one item per enabled action"
quoxel menu --select "Projects/My Work/notes.txt" --select "Projects/My Work/photo.png"

step "Right-click on a file outside every watched folder: only 'add the current folder'"
quoxel menu --select Downloads/setup.zip --target Downloads
LANGUAGE=de quoxel menu --select Downloads/setup.zip --target Downloads

step "Right-click on the background of a watched folder (menu kind 1)"
quoxel menu --kind 1 --target "Projects/My Work"

step "Collapsed: everything in one Quoxel item; the toolbar button's menu (kind 3) never collapses"
quoxel defaults write collapseContextMenu --bool true
quoxel menu --select "Projects/My Work/notes.txt"
quoxel menu --kind 3 --select "Projects/My Work/notes.txt"

step "showQuoxel off: no configuration item beside the actions (still there without targets)"
quoxel defaults write collapseContextMenu --bool false
quoxel defaults write showQuoxel --bool false
quoxel menu --select "Projects/My Work/notes.txt"
quoxel menu --target Downloads

step "The same menu as JSON, as front-ends and scripts read it"
quoxel menu --select "Projects/My Work/notes.txt" --json

step "The toolbar button"
quoxel toolbar
quoxel toolbar --json

if [[ -n "${bus_pid:-}" ]]; then
  step "Live reload: a running extension follows the folder list as it changes"
  "$quoxel_program" watch &
  watch_pid=$!
  sleep 1
  quoxel folders add Downloads
  sleep 1
  quoxel folders disable "Projects/My Work"
  sleep 1
  kill "$watch_pid"
  wait "$watch_pid" || true
fi

step "Install the runner script, as the host application does (--folder answers its folder panel)"
quoxel runner check || echo "(not installed yet, exit code $?)"
quoxel runner install --folder "$XDG_DATA_HOME/quoxel/Application Scripts"
quoxel runner path
quoxel runner check

step "Choose a script action on a selection: runner.sh runs it with the selected paths"
quoxel folders enable "Projects/My Work"
quoxel actions add-script "Stamp" --shell /bin/sh \
  --script 'printf "stamped: %s\n" "$1" > "$HOME/stamped.txt"' >/dev/null
saved_log=$(mktemp) && { cp /tmp/quoxel.log "$saved_log" 2>/dev/null || rm -f "$saved_log"; }
item_index() { # the index of the item titled $1 in the menu JSON on standard input
  python3 -c 'import json,sys; print([i["title"] for i in json.load(sys.stdin)["items"]].index(sys.argv[1]))' "$1"
}
stamp=$("$quoxel_program" menu --select "Projects/My Work/notes.txt" --json | item_index Stamp)
quoxel --verbose menu --select "Projects/My Work/notes.txt" --select Downloads/setup.zip \
  --choose "$stamp"
cat "$HOME/stamped.txt"
echo "runner.sh left /tmp/quoxel.log:" && cat /tmp/quoxel.log
if [[ -f "$saved_log" ]]; then mv "$saved_log" /tmp/quoxel.log; else rm -f /tmp/quoxel.log; fi

step "Choose an application action: the request goes to a stand-in runner in a copy of the bundle"
cp -r "$build_dir/Quoxel.app" "$demo_home/Quoxel.app"
stand_in="$demo_home/Quoxel.app/Contents/Applications/QuoxelRunner.app"
rm -rf "$stand_in" && mkdir -p "$stand_in/Contents/MacOS"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<plist version="1.0"><dict>' \
  '<key>CFBundleIdentifier</key><string>org.quoxel.Quoxel.QuoxelRunner</string>' \
  '<key>CFBundleExecutable</key><string>QuoxelRunner</string></dict></plist>' \
  >"$stand_in/Contents/Info.plist"
printf '#!/bin/sh\nprintf "runner received: %%s\\n" "$1" > "%s/request.part"\nmv "%s/request.part" "%s/request.txt"\n' \
  "$demo_home" "$demo_home" "$demo_home" >"$stand_in/Contents/MacOS/QuoxelRunner"
chmod 755 "$stand_in/Contents/MacOS/QuoxelRunner"
copy_extension="$demo_home/Quoxel.app/Contents/PlugIns/QuoxelSync.appex"
viewer=$("$quoxel_program" --bundle "$copy_extension" menu --select "Projects/My Work/photo.png" \
  --json | item_index "Image Viewer")
quoxel --verbose --bundle "$copy_extension" menu --select "Projects/My Work/photo.png" \
  --choose "$viewer"
for _ in $(seq 50); do [[ -f "$demo_home/request.txt" ]] && break; sleep 0.1; done
cat "$demo_home/request.txt"
