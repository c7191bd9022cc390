#!/usr/bin/env bash
# The Debian packages end to end, on this machine (as root; it installs and purges system
# packages): builds them (scripts/build-packages.sh), runs lintian, installs them with apt-get,
# checks what a user gets (the command, the man page, bash completion, the Nautilus module loaded
# from Nautilus' own folder by the stand-in host of BUILD_DIR, the Dolphin plugin where Dolphin
# looks for it, the quoxelrunner:// handler, the settings window's desktop entry and metadata),
# then purges them and checks that none of their files is left.
# Usage: scripts/package-test.sh [--built] [BUILD_DIR]
#   --built     test the packages already in build/package instead of building them
#   BUILD_DIR   the build whose quoxel-preview-nautilus loads the module (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build_packages=true
if [[ ${1:-} == --built ]]; then build_packages=false; shift; fi
build=${1:-build/dev}
source scripts/file-managers.sh
packages=(quoxel $(file_managers | sed 's/^/quoxel-/'))
fail() { echo "package-test: FAILED: $*" >&2; exit 1; }
step() { echo "package-test: $*"; }

preview="$build/frontends/tests/quoxel-preview-nautilus"
[[ -x $preview ]] || fail "$preview is missing: build $build first"

start=$SECONDS
if $build_packages; then
  scripts/build-packages.sh
  step "packages built in $((SECONDS - start)) s"
fi
debs=()
for package in "${packages[@]}"; do debs+=("$PWD/build/package/${package}_"*.deb); done

lintian --fail-on error,warning --display-info "${debs[@]}" || fail "lintian"
step "lintian: no errors, no warnings"

installed() { dpkg-query -W -f='${Status}\n' "$@" 2>/dev/null | grep -q 'install ok installed'; }
purge() { apt-get purge -y -qq "${packages[@]}" >/dev/null; }
for package in "${packages[@]}"; do
  if installed "$package"; then step "$package was installed: purging it first"; purge; break; fi
done

work=$(mktemp -d /tmp/quoxel-package-test-XXXXXX)
cleanup() {
  for package in "${packages[@]}"; do if installed "$package"; then purge; break; fi; done
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "${debs[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L "${packages[@]}" | sort -u >"$work/files"
step "installed $(wc -l <"$work/files") paths"

# A user of the installed packages, in a throwaway home without a session bus.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME/Work" && : >"$HOME/Work/notes.txt"
version=$(dpkg-parsechangelog -S Version)
quoxel=/usr/bin/quoxel  # not another install earlier on PATH
[[ $($quoxel --version) == "quoxel $version" ]] || fail "quoxel --version: $($quoxel --version)"
[[ $(man -w quoxel) == /usr/share/man/man1/quoxel.1.gz ]] || fail "man -w quoxel: $(man -w quoxel)"
man -w QuoxelRunner >/dev/null || fail "man -w QuoxelRunner"
completed=$(bash -c 'source /usr/share/bash-completion/completions/quoxel
  COMP_WORDS=(/usr/bin/quoxel fol); COMP_CWORD=1; _quoxel; echo "${COMPREPLY[*]}"')
[[ $completed == folders ]] || fail "bash completion of 'quoxel fol': '$completed'"
step "quoxel --version, man -w quoxel, bash completion: ok"

$quoxel folders add "$HOME/Work" 2>/dev/null
$quoxel actions add-script "Mark It" --shell /bin/sh --script 'true' >/dev/null 2>&1
nautilus_folder=$(pkg-config --variable=extensiondir libnautilus-extension-4)
[[ -L $nautilus_folder/libquoxel-nautilus.so ]] || fail "no module in $nautilus_folder"
menu=$("$preview" --module-folder "$nautilus_folder" "$HOME/Work/notes.txt" 2>"$work/preview.err") ||
  fail "the installed Nautilus module: $(cat "$work/preview.err")"
[[ $menu == *'Mark It"'* ]] || fail "the installed Nautilus module gave no action item: $menu"
step "the installed Nautilus module gives the menu"

# Dolphin (KIO) looks for file-item-action plugins in kf<N>/kfileitemaction under Qt <N>'s plugin
# folder, N the KDE Frameworks release Dolphin is built on, and loads those whose Qt plugin
# metadata it can read.
kf=5
[[ $(ldd "$(command -v dolphin)" 2>/dev/null) == *libKF6* ]] && kf=6
dolphin_plugin=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt$kf/plugins/kf$kf/kfileitemaction/libquoxel-dolphin.so
[[ -L $dolphin_plugin && -f $dolphin_plugin ]] || fail "no plugin at $dolphin_plugin"
unresolved=$(ldd "$dolphin_plugin" | grep 'not found' || true)
[[ -z $unresolved ]] || fail "the Dolphin plugin's libraries: $unresolved"
nm -D --defined-only "$dolphin_plugin" | grep -qw qt_plugin_instance ||
  fail "the Dolphin plugin exports no qt_plugin_instance"
# The metadata (CBOR; Qt 5 keeps it in .qtmetadata, Qt 6 in the note .note.qt.metadata) names
# KIO's plugin factory and the theme icon the package brings.
metadata=$(for section in .qtmetadata .note.qt.metadata; do
  objcopy -O binary --only-section=$section "$dolphin_plugin" /dev/stdout
done | tr -c '[:print:]' ' ')
[[ $metadata == *org.kde.KPluginFactory* ]] || fail "the Dolphin plugin's metadata: $metadata"
[[ $metadata == *quoxel-dolphin* && -f /usr/share/icons/hicolor/scalable/apps/quoxel-dolphin.svg ]] ||
  fail "the Dolphin plugin's icon is not installed: $metadata"
step "the Dolphin plugin is in Dolphin's folder, its libraries resolve, its metadata is there"

handler=$(xdg-mime query default x-scheme-handler/quoxelrunner)
[[ $handler == quoxelrunner.desktop ]] || fail "quoxelrunner:// handler: '$handler'"
grep -q '^Exec=.*/QuoxelRunner.app/Contents/MacOS/QuoxelRunner' /usr/share/applications/"$handler" ||
  fail "$handler does not run QuoxelRunner"
step "xdg-mime names quoxelrunner.desktop for quoxelrunner://"

settings_entry=/usr/share/applications/org.quoxel.Quoxel.desktop
settings_program=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$settings_entry")
[[ $settings_program == /usr/lib/*/quoxel/Quoxel.app/Contents/MacOS/quoxel-settings && -x $settings_program ]] ||
  fail "$settings_entry does not run the installed settings window: '$settings_program'"
desktop-file-validate "$settings_entry" || fail "$settings_entry does not validate"
appstreamcli validate --no-net /usr/share/metainfo/org.quoxel.Quoxel.metainfo.xml >/dev/null ||
  fail "the AppStream metadata does not validate"
# The metadata's newest release is the package's, with the date of its changelog entry.
release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' \
  /usr/share/metainfo/org.quoxel.Quoxel.metainfo.xml | head -1)
changelog="$version $(date -u -d "$(dpkg-parsechangelog -S Date)" +%F)"
[[ $release == "$changelog" ]] || fail "the AppStream release '$release' is not the changelog's '$changelog'"
step "the settings window's desktop entry and AppStream metadata validate, its release is the changelog's"

purge
left=()
while IFS= read -r path; do
  [[ -e $path || -L $path ]] && [[ ! -d $path || -L $path ]] && left+=("$path")
done <"$work/files"
((${#left[@]} == 0)) || fail "left after purge: ${left[*]}"
[[ -z $(find /usr/lib/*/quoxel -maxdepth 0 2>/dev/null) ]] || fail "the bundle folder is left"
! grep -qs quoxelrunner /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache still names the runner"
step "purged: nothing of the packages is left"
step "ok in $((SECONDS - start)) s"
