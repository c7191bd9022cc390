#!/usr/bin/env bash
# Installs the Debian packages Quoxel needs to build, test and run, only those missing (Debian 12
# "bookworm" and Debian 13 "trixie": where the releases name a package differently, the name is
# the one this system's archive offers).
# Usage: scripts/install-deps.sh [build|test|demo|e2e|package|lint]...   (default: build)
set -euo pipefail
source "$(dirname "$0")/file-managers.sh"

set_up_archive() {
  export DEBIAN_FRONTEND=noninteractive
  if [[ -z $(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -print -quit) ]]; then
    apt-get update -qq
  fi
}
offered() { [[ -n $(apt-cache showpkg "$1" 2>/dev/null | sed -n '/^Versions:/{n;/./p}') ]]; }
# The first of "SET | SET" the archive offers whole (the first when none is).
offered_first() {
  local set package whole
  local -a sets
  IFS='|' read -ra sets <<<"$1"
  for set in "${sets[@]}"; do
    whole=1
    for package in $set; do offered "$package" || whole=0; done
    if ((whole)); then echo $set; return; fi
  done
  echo ${sets[0]}
}
set_up_archive
# Clang's sanitizer runtime comes with the LLVM release that the archive's clang is.
llvm=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -1)
# What each file manager's module builds against, and the file managers themselves (Dolphin's
# plugin: KDE Frameworks 6 on Qt 6 where the archive has them, Plasma 6, else 5).
module_packages=()
file_manager_packages=()
for id in $(file_managers); do
  read -ra packages <<<"$(offered_first "$(file_manager "$id" build_packages)")"
  module_packages+=("${packages[@]}")
  file_manager_packages+=("$(file_manager "$id" package)")
done

build_packages=(
  cmake ninja-build g++ git clang "libclang-rt-${llvm:?no clang in the archive}-dev" pkg-config gettext scdoc libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev uuid-dev libplist-dev libsimdjson-dev nlohmann-json3-dev liburiparser-dev
  libglib2.0-dev libgdk-pixbuf-2.0-dev librsvg2-common libsystemd-dev
  libgtk-3-dev libgtk-4-dev "${module_packages[@]}"
  libadwaita-1-dev libgtksourceview-5-dev
)
# Services and tools the tests start themselves.
test_packages=(
  dbus dbus-x11 shared-mime-info hicolor-icon-theme desktop-file-utils xdg-utils appstream
  xvfb xdotool  # the runner's failure dialog, on a display of the test's own
  python3       # the README's examples
  locales-all   # the translations in a real locale (gettext ignores LANGUAGE under C.UTF-8)
  # The settings window driven through the accessibility tree on a virtual display.
  imagemagick python3-pyatspi at-spi2-core
)
# The real file managers driven on virtual displays through AT-SPI (scripts/e2e/). gvfs-fuse and
# xdg-desktop-portal are there so that the runs prove they unmount what a desktop session mounts.
e2e_packages=(
  "${file_manager_packages[@]}" xvfb xdotool x11-utils imagemagick dbus
  at-spi2-core python3-pyatspi gvfs-fuse xdg-desktop-portal fuse3
)
# The demo reads menu JSON with python3 and takes pictures of the settings window.
demo_packages=(python3 dbus xvfb xdotool imagemagick python3-pyatspi at-spi2-core)
# Building the Debian packages (scripts/build-packages.sh) and checking them
# (scripts/package-test.sh: lintian, man, the desktop database, the AppStream validator).
package_packages=(build-essential dpkg-dev debhelper lintian man-db desktop-file-utils xdg-utils appstream)
# The lint gate (scripts/lint.sh): the formatter and clang-tidy of one LLVM release, whose
# output does not change with the archive's default clang.
lint_packages=(clang-format-14 clang-tidy-14 python3)

wanted=()
for purpose in "${@:-build}"; do
  case "$purpose" in
    build) wanted+=("${build_packages[@]}") ;;
    test) wanted+=("${build_packages[@]}" "${test_packages[@]}") ;;
    demo) wanted+=("${build_packages[@]}" "${demo_packages[@]}") ;;
    e2e) wanted+=("${e2e_packages[@]}") ;;
    package) wanted+=("${build_packages[@]}" "${package_packages[@]}") ;;
    lint) wanted+=("${build_packages[@]}" "${lint_packages[@]}") ;;
    *) echo "install-deps: unknown purpose '$purpose'" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
