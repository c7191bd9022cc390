#!/bin/sh
# Checks the settings window's desktop entry and AppStream metadata with the desktop's own
# validators. Usage: validate.sh DESKTOP_FILE METAINFO_FILE. Exit 77 when a validator is missing.
set -eu
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "validate: skipped: $tool is missing"; exit 77; }
done
desktop-file-validate "$1"
appstreamcli validate --no-net "$2"
