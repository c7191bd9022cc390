#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install`, checks the layout and that
# nothing outside the prefix changed (the file managers' extension folders, the desktop's shared
# folders, the user's settings), runs the installed quoxel, then uninstalls and checks that
# nothing is left and that the system folders are as they were.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d /tmp/quoxel-install-XXXXXX)
manifest="$build/install_manifest.txt"
# The install rewrites the build's manifest: keep the one of a real install.
if [[ -f $manifest ]]; then cp "$manifest" "$root/manifest.saved"; fi
cleanup() {
  if [[ -f $root/manifest.saved ]]; then cp "$root/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

prefix="$root/prefix"
mkdir -p "$root/home"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_CACHE_HOME="$root/home/.cache" GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY DESTDIR

# What an install could reach outside its prefix: the file managers' extension folders, the
# shared desktop folders, the usual prefix, root's settings; and the user's (temporary) home.
system_folders=(/usr/local /usr/share/applications /usr/share/man/man1 /root/.config)
while read -r id folder; do system_folders+=("$folder"); done <"$build/file-manager-folders"
snapshot() { { find "${system_folders[@]}" -printf '%p %y %s %T@ %l\n' 2>/dev/null || true; } | sort; }
snapshot >"$root/before"
unchanged_outside() {
  snapshot >"$root/now"
  diff "$root/before" "$root/now" >"$root/changes" || fail "$1 changed files outside the prefix: $(cat "$root/changes")"
}

cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1 ||
  { cat "$root/install.log"; fail "install failed"; }
unchanged_outside install
[[ -z $(find "$HOME" -mindepth 1) ]] || fail "install wrote into the user's home: $(find "$HOME" -mindepth 1)"

bundle=$(cd "$prefix" && ls -d */quoxel/Quoxel.app)
[[ $bundle == lib/quoxel/Quoxel.app ]] || fail "host bundle at $bundle"
extension="$prefix/$bundle/Contents/PlugIns/QuoxelSync.appex"
runner_program="$prefix/$bundle/Contents/Applications/QuoxelRunner.app/Contents/MacOS/QuoxelRunner"
for file in \
  "$prefix/$bundle/Contents/Info.plist" "$prefix/$bundle/Contents/MacOS/quoxel" \
  "$prefix/$bundle/Contents/MacOS/quoxel-settings" \
  "$prefix/$bundle/Contents/Resources/locale/de/LC_MESSAGES/quoxel.mo" \
  "$prefix/share/icons/hicolor/scalable/apps/org.quoxel.Quoxel.svg" \
  "$prefix/share/icons/hicolor/symbolic/apps/org.quoxel.Quoxel-symbolic.svg" \
  "$prefix/share/metainfo/org.quoxel.Quoxel.metainfo.xml" \
  "$prefix/$bundle/Contents/Applications/QuoxelRunner.app/Contents/Info.plist" "$runner_program" \
  "$extension/Contents/Info.plist" "$extension/Contents/Resources/MenuIcon.svg" \
  "$extension/Contents/Resources/locale/de/LC_MESSAGES/quoxel.mo" \
  "$prefix/share/man/man1/quoxel.1" "$prefix/share/man/man1/QuoxelRunner.1" \
  "$prefix/share/bash-completion/completions/quoxel" "$prefix/share/zsh/site-functions/_quoxel" \
  "$prefix/share/fish/vendor_completions.d/quoxel.fish"; do
  [[ -f $file ]] || fail "missing $file"
done
# Links are relative, so the installed tree works wherever it is copied or staged.
[[ $(readlink "$prefix/bin/quoxel") == ../lib/quoxel/Quoxel.app/Contents/MacOS/quoxel ]] ||
  fail "bin/quoxel links to $(readlink "$prefix/bin/quoxel")"
# Each module built is linked from its file manager's folder, taken under the prefix.
for module in "$extension"/Contents/Linux/libquoxel-*.so; do
  name=$(basename "$module")
  link=$(find "$prefix/lib" -path "$extension" -prune -o -name "$name" -print)
  [[ -L $link ]] || fail "no link to $name under the prefix: $link"
  [[ $(readlink -f "$link") == "$(readlink -f "$module")" ]] || fail "$link points elsewhere"
  [[ $(readlink "$link") != /* ]] || fail "$link is absolute"
done
[[ -n ${module:-} ]] || fail "no module installed"
# A KDE plugin is shown with the theme icon named after it.
source "$source/scripts/file-managers.sh"
for id in $(file_managers); do
  [[ $(file_manager "$id" extension_dir) == kde-plugins* ]] || continue
  if [[ -f $extension/Contents/Linux/libquoxel-$id.so ]]; then
    [[ -f $prefix/share/icons/hicolor/scalable/apps/quoxel-$id.svg ]] || fail "no theme icon for $id"
  fi
done
desktop="$prefix/share/applications/quoxelrunner.desktop"
grep -qx "Exec=\"$runner_program\" %u" "$desktop" || fail "Exec line of $desktop"
grep -qx 'MimeType=x-scheme-handler/quoxelrunner;' "$desktop" || fail "MimeType of $desktop"
settings="$prefix/share/applications/org.quoxel.Quoxel.desktop"
grep -qx "Exec=\"$prefix/$bundle/Contents/MacOS/quoxel-settings\"" "$settings" || fail "Exec line of $settings"
if command -v desktop-file-validate >/dev/null; then
  for entry in "$desktop" "$settings"; do
    desktop-file-validate "$entry" || fail "$entry does not validate"
  done
fi
# No desktop database is created: it would be shared with every other application there.
[[ ! -e $prefix/share/applications/mimeinfo.cache ]] || fail "mimeinfo.cache created"

# The installed programs run as the installed bundle and find their resources.
"$prefix/bin/quoxel" --version | grep -qx "quoxel [0-9.]*" || fail "quoxel --version"
"$runner_program" --version | grep -qx "QuoxelRunner [0-9.]*" || fail "QuoxelRunner --version"
menu=$("$prefix/bin/quoxel" menu --json --target "$root" 2>"$root/menu.err") || fail "quoxel menu: $(cat "$root/menu.err")"
grep -q "launched from $extension" "$root/menu.err" || fail "not launched from the installed bundle: $(cat "$root/menu.err")"
[[ $menu == *'"image":{"name":"AddFolderIcon"}'* ]] || fail "named image not found: $menu"
runner=$("$prefix/bin/quoxel" runner path) || fail "quoxel runner path"
[[ $runner == "$XDG_DATA_HOME/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync/runner.sh" ]] ||
  fail "runner path $runner"

cmake -DMANIFEST="$manifest" -P "$source/cmake/uninstall.cmake" >"$root/uninstall.log"
left=$(find "$prefix" -not -type d)
[[ -z $left ]] || fail "left after uninstall: $left"
[[ ! -e $prefix/lib/quoxel ]] || fail "bundle folder left after uninstall"
unchanged_outside uninstall
echo "install_test: ok"
