#!/usr/bin/env bash
# Builds the Debian packages (quoxel and one per file manager) from this tree, without the test
# suite, into build/package/. Installs the build's packages first when missing.
# Usage: scripts/build-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
version=$(dpkg-parsechangelog -S Version)
out=$PWD/build/package
# A fixed place, so that ccache finds the previous package build's objects.
tree=$out/quoxel-$version
rm -rf "$out"
mkdir -p "$tree"
# The tree as it stands, without build folders or other ignored files.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"
# No debug-symbol packages unless asked for (DEB_BUILD_OPTIONS set): they take long to make.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-noautodbgsym}
(cd "$tree" && dpkg-buildpackage --build=binary --no-sign)
rm -rf "$tree"
ls "$out"/*.deb
