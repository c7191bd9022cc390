# Sourced by file-manager.sh (QUOXEL_E2E_PREPARE) for drive_imported.py: actions in Nemo's and
# Thunar's own formats that record their arguments, imported into Quoxel as a user imports them,
# and files with hostile names to run them on.
# Each recording program writes its arguments, each ended by a NUL, to $HOME/records/TAG (TAG its
# first argument; quoxel-record-app has none and records as "app").
mkdir -p "$root/bin" "$HOME/records"
cat >"$root/bin/quoxel-record" <<'RECORD'
#!/bin/sh
tag=$1
shift
printf '%s\0' "$@" >"$HOME/records/$tag.part" && mv "$HOME/records/$tag.part" "$HOME/records/$tag"
RECORD
printf '#!/bin/sh\nexec "%s" app "$@"\n' "$root/bin/quoxel-record" >"$root/bin/quoxel-record-app"
chmod 0755 "$root/bin/quoxel-record" "$root/bin/quoxel-record-app"
record=$root/bin/quoxel-record
for name in "-lead dash.txt" "it's \"quoted\".txt" 'cost $HOME 100%f.txt' $'new\nline.txt'; do
  echo content >"$watched/$name"
done

# Nemo: a list code, the first item's name, a code in quotes, Quote=double, and an application
# with one list code.
mkdir -p "$XDG_DATA_HOME/nemo/actions"
nemo_action() {  # FILE NAME EXEC [MORE LINES]
  printf '[Nemo Action]\nName=%s\nExec=%s\nSelection=notnone\nExtensions=any;\n%s' \
    "$2" "$3" "${4:-}" >"$XDG_DATA_HOME/nemo/actions/$1.nemo_action"
}
nemo_action oracle-list "Nemo List" "$record n-list %F"
nemo_action oracle-first "Nemo First" "$record n-first %f"
nemo_action oracle-quoted "Nemo Quoted" "$record n-quoted \"%f\""
nemo_action oracle-double "Nemo Double" "$record n-double %F" $'Quote=double\n'
nemo_action oracle-app "Nemo App" "$root/bin/quoxel-record-app %F"

# Thunar: a list code, the first item's path and name, the shell's own syntax, and codes in
# quotes (replacing file-manager.sh's own action).
uca="" count=0
thunar_action() {  # NAME COMMAND (XML text)
  count=$((count + 1))
  uca+="<action><icon></icon><name>$1</name><unique-id>1-$count</unique-id>
<command>$2</command><description></description><patterns>*</patterns><directories/>
<audio-files/><image-files/><other-files/><text-files/><video-files/></action>
"
}
thunar_action "Thunar List" "$record t-list %F"
thunar_action "Thunar Item" "$record t-item %f %n %d"
thunar_action "Thunar Shell" "test -d . &amp;&amp; $record t-shell \"\$PWD\" %N | cat"
thunar_action "Thunar Quoted" "$record t-quoted \"%f\" '%n'"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<actions>\n%s</actions>\n' "$uca" \
  >"$XDG_CONFIG_HOME/Thunar/uca.xml"

# The user's own actions of both formats imported, each titled "… (Quoxel)" beside the original.
"$quoxel" import >"$root/import.log" 2>&1 || fail "quoxel import failed: $(cat "$root/import.log")"
[[ $(grep -c -e ' - added$' "$root/import.log") == 9 && $(cat "$root/import.log") == \
  *"Nemo App: application $root/bin/quoxel-record-app - added"* ]] ||
  fail "quoxel import did not add the nine actions as expected: $(cat "$root/import.log")"
"$quoxel" actions list --json | /usr/bin/python3 -c '
import json, subprocess, sys
for action in json.load(sys.stdin):
    if action.get("importedFrom"):
        subprocess.run([sys.argv[1], "actions", "edit", action["uuid"], "--name",
                        action["name"] + " (Quoxel)"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
' "$quoxel"
