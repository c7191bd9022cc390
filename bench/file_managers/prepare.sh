# Sourced by scripts/e2e/file-manager.sh before the file manager starts: QUOXEL_BENCH_ACTIONS (N)
# actions, all shown for a .txt file, as Quoxel script actions (QUOXEL_BENCH_MODE=quoxel), as the
# file manager's own (native): Nemo actions, Thunar custom actions, KDE service menus, or, where
# a file manager has none (Nautilus, Caja), as a bare extension's N plain items with Quoxel's
# icon (bare; native there is Quoxel's module with no actions). The watched folder gets a second
# file to right-click in turn.
count=${QUOXEL_BENCH_ACTIONS:?}
echo content >"$watched/second.txt"

# Quoxel's settings: `count` script actions, or none; like the file managers' own below, they are
# for .txt files only (so neither gives the folder's menu any item).
actions_file=$root/bench-actions.json
quoxel_actions=0
[[ $QUOXEL_BENCH_MODE == quoxel ]] && quoxel_actions=$count
/usr/bin/python3 - "$quoxel_actions" >"$actions_file" <<'PY'
import json, sys, uuid
print(json.dumps([{"actionType": 0, "uuid": str(uuid.uuid4()).upper(), "name": f"Bench {i}",
                   "shell": "/bin/sh", "script": "true", "isEnabled": True, "silent": False,
                   "hidesOthers": False, "conditions": {"patterns": ["*.txt"]}}
                  for i in range(int(sys.argv[1]))]))
PY
"$quoxel" defaults write actions --data-file "$actions_file" 2>/dev/null

if [[ $QUOXEL_BENCH_MODE == bare ]]; then
  module=$build/bench/libquoxel-bench-bare-$manager.so
  [[ -f $module ]] || fail "build the target quoxel-bench-bare-$manager first"
  export QUOXEL_BENCH_ICON="$bundle/Contents/Resources/TerminalIcon.svg"
fi
if [[ $QUOXEL_BENCH_MODE == native ]]; then
  case $manager in
    nemo)
      install_module=0
      mkdir -p "$XDG_DATA_HOME/nemo/actions"
      for ((i = 0; i < count; i++)); do
        printf '[Nemo Action]\nName=Bench %d\nComment=Bench\nExec=true %%F\nIcon-Name=utilities-terminal\nSelection=Any\nExtensions=txt;\n' \
          "$i" >"$XDG_DATA_HOME/nemo/actions/bench-$i.nemo_action"
      done ;;
    thunar)
      install_module=0
      {
        echo '<?xml version="1.0" encoding="UTF-8"?><actions>'
        for ((i = 0; i < count; i++)); do
          echo "<action><icon>utilities-terminal</icon><name>Bench $i</name><unique-id>$i</unique-id><command>true %F</command><description>Bench</description><patterns>*.txt</patterns><text-files/></action>"
        done
        echo '</actions>'
      } >"$XDG_CONFIG_HOME/Thunar/uca.xml" ;;
    dolphin)
      install_module=0
      mkdir -p "$XDG_DATA_HOME/kio/servicemenus"
      menu=$XDG_DATA_HOME/kio/servicemenus/bench.desktop
      {
        printf '[Desktop Entry]\nType=Service\nMimeType=text/plain;\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\nActions='
        for ((i = 0; i < count; i++)); do printf 'bench%d;' "$i"; done
        printf '\n'
        for ((i = 0; i < count; i++)); do
          printf '\n[Desktop Action bench%d]\nName=Bench %d\nIcon=utilities-terminal\nExec=true %%F\n' "$i" "$i"
        done
      } >"$menu"
      chmod +x "$menu" ;;
  esac
fi
