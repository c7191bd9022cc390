# Sourced by file-manager.sh (QUOXEL_E2E_PREPARE) for drive_shortcut.py: a second file, and
# actions with shortcuts. "Stamp" shows for any item, "Shrink Image" (image/* only) gets one that
# must do nothing on a text file, "Select" takes the file manager's own key for selecting all.
echo content >"$watched/second.txt"
"$quoxel" actions add-script Stamp --shell /bin/sh --shortcut '<Control><Alt>j' \
  --script 'for target in $1; do echo stamped >> "$target.stamp"; done' >/dev/null
"$quoxel" actions edit "Shrink Image" --shortcut '<Control><Alt>k' >/dev/null
"$quoxel" actions add-script Select --shell /bin/sh --shortcut '<Control>a' --force \
  --script 'for target in $1; do echo took >> "$target.took"; done' >/dev/null 2>&1
