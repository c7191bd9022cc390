#!/usr/bin/env bash
# The demo story: a throwaway home, watched folders and actions added with the quoxel command,
# the menus Nautilus, Nemo and Caja receive from the built modules, and chosen actions run
# through the runner, and the settings window on a virtual display (its pictures land in
# $QUOXEL_DEMO_SCREENSHOTS, default BUILD_DIR/screenshots). Usage: scripts/demo-story.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: demo-story.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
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
# What file manager $1 receives from its built module (paths shortened to ~ and <build>).
preview() {
  local program="$build_dir/frontends/tests/quoxel-preview-$1"
  shift
  (set -x; "$program" "$@") 2>&1 | sed -e "s|$demo_home|~|g" -e "s|$build_dir|<build>|g"
}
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
# An application that cannot be started is refused; --force keeps it for when it is installed.
quoxel actions add-app /usr/bin/eog --name "Image Viewer" --hides-others ||
  quoxel actions add-app /usr/bin/eog --name "Image Viewer" --hides-others --force
script_uuid=$(quoxel actions add-script "Count Lines" --shell /bin/sh \
  --script 'xargs -0 wc -l <"$QUOXEL_SELECTION_FILE" >"$HOME/line-counts.txt"')
quoxel actions add-app /usr/share/applications/org.gnome.TextEditor.desktop --force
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

step "The same right-click as Nautilus receives it from its module (Nautilus shows no icons)"
preview nautilus "Projects/My Work/notes.txt" "Projects/My Work/photo.png"

step "Nemo: the background menu of a watched folder (names differ from the file menu's)"
preview nemo --folder "Projects/My Work"

step "Caja: a file outside every watched folder, its folder's background and toolbar button"
preview caja Downloads/setup.zip --folder Downloads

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
  # The watcher's report is shown once it stopped, so that it does not run into later steps.
  "$quoxel_program" watch >"$demo_home/watch.out" 2>"$demo_home/watch.err" &
  watch_pid=$!
  sleep 1
  quoxel folders add Downloads
  sleep 1
  quoxel folders disable "Projects/My Work"
  sleep 1
  kill "$watch_pid"
  wait "$watch_pid" || true

  step "What the running extension printed (standard output, then standard error)"
  cat "$demo_home/watch.out" "$demo_home/watch.err"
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
stamp=$("$quoxel_program" menu --select "Projects/My Work/notes.txt" --json 2>/dev/null |
  item_index Stamp)
quoxel --verbose menu --select "Projects/My Work/notes.txt" --select Downloads/setup.zip \
  --choose "$stamp"
cat "$HOME/stamped.txt"
echo "runner.sh left /tmp/quoxel.log:" && cat /tmp/quoxel.log

step "The same action chosen in Nemo: the module runs it when Nemo activates the item"
rm "$HOME/stamped.txt"
preview nemo "Projects/My Work/photo.png" --activate "Qxf3"
sed "s|$demo_home|~|g" "$HOME/stamped.txt"
if [[ -f "$saved_log" ]]; then mv "$saved_log" /tmp/quoxel.log; else rm -f /tmp/quoxel.log; fi

step "Choose an application action: QuoxelRunner opens the selection with the application"
# The application is a stand-in that writes down the items it was given.
mkdir -p "$demo_home/bin"
printf '%s\n' '#!/bin/sh' 'printf "show-paths received: %s\n" "$@" >"$HOME/opened.part"' \
  'mv "$HOME/opened.part" "$HOME/opened.txt"' >"$demo_home/bin/show-paths"
chmod 755 "$demo_home/bin/show-paths"
quoxel actions add-app "$demo_home/bin/show-paths" --name "Show Paths" >/dev/null
show_paths=$("$quoxel_program" menu --select "Projects/My Work/photo.png" --json 2>/dev/null |
  item_index "Show Paths")
quoxel --verbose menu --select "Projects/My Work/photo.png" --select "Projects/My Work/notes.txt" \
  --choose "$show_paths"
for _ in $(seq 50); do [[ -f "$HOME/opened.txt" ]] && break; sleep 0.1; done
cat "$HOME/opened.txt"

step "The settings window on a virtual display: a folder, a script action, a reorder, an undo"
shots="${QUOXEL_DEMO_SCREENSHOTS:-$build_dir/screenshots}"
# Its own display, bus and home; it leaves nothing running.
"$source_dir/frontends/settings/tests/settings_window_test.py" "$build_dir" \
  --screenshots "$shots"
ls "$shots"
