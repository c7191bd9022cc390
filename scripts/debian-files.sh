#!/usr/bin/env bash
# Writes the file managers' parts of debian/: control (from debian/control.in: their modules'
# build dependencies, their packages quoxel-<id>) and each package's .install file, from
# frontends/file-managers.ini. Run it after changing either; the files it writes are kept in git
# (dpkg-buildpackage reads them before anything is built).
# Usage: scripts/debian-files.sh [--check]   (--check: exit 1 when debian/ is not what it writes)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/file-managers.sh
check=false
[[ ${1:-} == --check ]] && check=true

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bundle_module_dir='usr/lib/*/quoxel/Quoxel.app/Contents/PlugIns/QuoxelSync.appex/Contents/Linux'

# "a b | c d" -> "a | c" and "b | d": a package set's alternatives, position by position, so the
# sets must name their packages in the same order.
build_depends() {
  local -a sets first packages alternatives
  local at set line
  IFS='|' read -ra sets <<<"$2"
  read -ra first <<<"${sets[0]}"
  for set in "${sets[@]}"; do
    read -ra packages <<<"$set"
    if ((${#packages[@]} != ${#first[@]})); then
      echo "debian-files: [$1] build_packages: every set must name as many packages" >&2
      return 1
    fi
  done
  for at in "${!first[@]}"; do
    alternatives=()
    for set in "${sets[@]}"; do
      read -ra packages <<<"$set"
      [[ " ${alternatives[*]} " == *" ${packages[at]} "* ]] || alternatives+=("${packages[at]}")
    done
    line=${alternatives[*]}
    echo " ${line// / | },"
  done
}

: >"$out/build-depends" >"$out/packages" >"$out/package-list" >"$out/stanzas"
template_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control.in)
for id in $(file_managers); do
  title=$(file_manager "$id" title)
  depends=$(build_depends "$id" "$(file_manager "$id" build_packages)")
  while IFS= read -r line; do
    # Once each, and not again what the template lists already.
    if ! grep -qxF -- "$line" "$out/build-depends" && ! grep -qxF -- "$line" <<<"$template_depends"; then
      echo "$line" >>"$out/build-depends"
    fi
  done <<<"$depends"
  echo " quoxel-$id," >>"$out/packages"
  echo "   quoxel-$id for $title" >>"$out/package-list"
  cat >>"$out/stanzas" <<STANZA

Package: quoxel-$id
Architecture: any
Depends:
 quoxel (= \${binary:Version}),
 \${misc:Depends},
 \${shlibs:Depends},
Enhances:
 $(file_manager "$id" package),
Description: your own actions in the file manager's context menus - $title
 Quoxel adds a menu of your own actions to the file manager: open the
 selected items with an application you chose, or run a shell script on
 them, for items inside the folders you chose to watch.
 .
$(fold -s -w 71 <<<"This package holds the $title extension. $(file_manager "$id" package_note)" | sed 's/ *$//; s/^/ /')
STANZA
  read -ra where <<<"$(file_manager "$id" extension_dir)"
  {
    echo "$bundle_module_dir/libquoxel-$id.so"
    if [[ ${where[0]} == kde-plugins ]]; then
      echo "usr/lib/*/qt*/plugins/kf*/${where[1]}/libquoxel-$id.so"
      echo "usr/share/icons/hicolor/scalable/apps/quoxel-$id.svg"
    else
      echo "usr/lib/*/${where[2]}/libquoxel-$id.so"
    fi
  } >"$out/quoxel-$id.install"
done

for placeholder in @MODULE_BUILD_DEPENDS@ @MODULE_PACKAGES@ @MODULE_PACKAGE_LIST@ @MODULE_STANZAS@; do
  grep -qx "$placeholder" debian/control.in ||
    { echo "debian-files: debian/control.in has no line $placeholder" >&2; exit 1; }
done
{
  echo "# Written by scripts/debian-files.sh from debian/control.in and frontends/file-managers.ini."
  while IFS= read -r line; do
    case $line in
      @MODULE_BUILD_DEPENDS@) cat "$out/build-depends" ;;
      @MODULE_PACKAGES@) sort "$out/packages" ;;
      @MODULE_PACKAGE_LIST@) cat "$out/package-list" ;;
      @MODULE_STANZAS@) tail -n +2 "$out/stanzas" ;;
      *) echo "$line" ;;
    esac
  done <debian/control.in
} >"$out/control"

written=(control)
for id in $(file_managers); do written+=("quoxel-$id.install"); done
if $check; then
  status=0
  for file in "${written[@]}"; do
    diff -u "debian/$file" "$out/$file" || status=1
  done
  for file in debian/quoxel-*.install; do
    [[ -f $out/${file#debian/} ]] || { echo "debian-files: $file names no file manager" >&2; status=1; }
  done
  ((status == 0)) || echo "debian-files: debian/ is out of date: run scripts/debian-files.sh" >&2
  exit $status
fi
for file in "${written[@]}"; do cp "$out/$file" "debian/$file"; done
