#!/bin/sh
# Checks that every catalogue in resources/po translates every text of the sources listed in
# resources/po/POTFILES, with nothing fuzzy, untranslated or badly formatted.
# Usage: check_translations.sh SOURCE_DIR [POT_FILE]  (POT_FILE: also keep the template there)
set -eu
source_dir=$1
pot=${2:-$(mktemp)}
cd "$source_dir"
for tool in xgettext msgcmp msgfmt; do
  command -v "$tool" >/dev/null || { echo "check_translations: skipped: no $tool"; exit 77; }
done
files=$(grep -v '^#' resources/po/POTFILES | while read -r pattern; do
  [ -n "$pattern" ] && ls $pattern
done)
# shellcheck disable=SC2086 (the file list is split on purpose)
xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ --keyword=localizedString \
  --add-comments=TRANSLATORS --package-name=quoxel --output="$pot" $files
status=0
for catalogue in resources/po/*.po; do
  if ! msgcmp "$catalogue" "$pot"; then
    echo "check_translations: $catalogue lacks texts of the sources" >&2
    status=1
  fi
  report=$(msgfmt --check --statistics -o /dev/null "$catalogue" 2>&1)
  case $report in
    *untranslated* | *fuzzy*)
      echo "check_translations: $catalogue: $report" >&2
      status=1
      ;;
  esac
done
exit $status
