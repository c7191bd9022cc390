#!/usr/bin/env bash
# Installs the Debian 12 packages Quoxel needs to build, test and run, only those missing.
# Usage: scripts/install-deps.sh [build|test|demo|e2e|package]...   (default: build)
set -euo pipefail

build_packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config gettext scdoc libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev uuid-dev libplist-dev libsimdjson-dev nlohmann-json3-dev liburiparser-dev
  libglib2.0-dev libgdk-pixbuf-2.0-dev librsvg2-common libsystemd-dev
  libgtk-3-dev libgtk-4-dev libnautilus-extension-dev libnemo-extension-dev libcaja-extension-dev
  libthunarx-3-dev qtbase5-dev libkf5coreaddons-dev libkf5kio-dev extra-cmake-modules
  libadwaita-1-dev libgtksourceview-5-dev
)
# Services and tools the tests start themselves.
test_packages=(
  dbus dbus-x11 shared-mime-info hicolor-icon-theme desktop-file-utils xdg-utils appstream
  xvfb xdotool  # the runner's failure dialog, on a display of the test's own
  python3       # the README's examples
  # The settings window driven through the accessibility tree on a virtual display.
  imagemagick python3-pyatspi at-spi2-core
)
# The real file managers driven on virtual displays through AT-SPI (scripts/e2e/). gvfs-fuse and
# xdg-desktop-portal are there so that the runs prove they unmount what a desktop session mounts.
e2e_packages=(
  nautilus nemo caja thunar dolphin xvfb xdotool x11-utils imagemagick dbus
  at-spi2-core python3-pyatspi gvfs-fuse xdg-desktop-portal fuse3
)
# The demo reads menu JSON with python3 and takes pictures of the settings window.
demo_packages=(python3 dbus xvfb xdotool imagemagick python3-pyatspi at-spi2-core)
# Building the Debian packages (scripts/build-packages.sh) and checking them
# (scripts/package-test.sh: lintian, man, the desktop database, the AppStream validator).
package_packages=(dpkg-dev debhelper lintian man-db desktop-file-utils xdg-utils appstream)

wanted=()
for purpose in "${@:-build}"; do
  case "$purpose" in
    build) wanted+=("${build_packages[@]}") ;;
    test) wanted+=("${build_packages[@]}" "${test_packages[@]}") ;;
    demo) wanted+=("${build_packages[@]}" "${demo_packages[@]}") ;;
    e2e) wanted+=("${e2e_packages[@]}") ;;
    package) wanted+=("${build_packages[@]}" "${package_packages[@]}") ;;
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
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
