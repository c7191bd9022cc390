#!/usr/bin/env bash
# Installs the build into a temporary prefix (the file managers' extension folders in temporary
# folders too), checks the layout, runs the installed quoxel, then uninstalls and checks that
# nothing is left. Usage: install_test.sh BUILD_DIR SOURCE_DIR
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
mkdir -p "$root/nautilus/extensions-4" "$root/nemo" "$root/thunarx-3" "$root/qt5/plugins/kf5" "$root/home"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_CACHE_HOME="$root/home/.cache" GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY DESTDIR

(cd "$build" && cmake -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQUOXEL_NAUTILUS_EXTENSION_DIR="$root/nautilus/extensions-4" \
  -DQUOXEL_NEMO_EXTENSION_DIR="$root/nemo/extensions-3.0" \
  -DQUOXEL_CAJA_EXTENSION_DIR="$root/absent/caja/extensions-2.0" \
  -DQUOXEL_THUNAR_EXTENSION_DIR="$root/thunarx-3" \
  -DQUOXEL_DOLPHIN_EXTENSION_DIR="$root/qt5/plugins/kf5/kfileitemaction" \
  -P cmake_install.cmake >"$root/install.log") || { cat "$root/install.log"; fail "install failed"; }

bundle=$(cd "$prefix" && ls -d */quoxel/Quoxel.app)
[[ $bundle == lib/quoxel/Quoxel.app ]] || fail "host bundle at $bundle"
extension="$prefix/$bundle/Contents/PlugIns/QuoxelSync.appex"
for file in \
  "$prefix/$bundle/Contents/Info.plist" "$prefix/$bundle/Contents/MacOS/quoxel" \
  "$prefix/$bundle/Contents/MacOS/quoxel-settings" \
  "$prefix/$bundle/Contents/Resources/locale/de/LC_MESSAGES/quoxel.mo" \
  "$prefix/share/icons/hicolor/scalable/apps/org.quoxel.Quoxel.svg" \
  "$prefix/share/icons/hicolor/symbolic/apps/org.quoxel.Quoxel-symbolic.svg" \
  "$prefix/share/metainfo/org.quoxel.Quoxel.metainfo.xml" \
  "$prefix/$bundle/Contents/Applications/QuoxelRunner.app/Contents/Info.plist" \
  "$prefix/$bundle/Contents/Applications/QuoxelRunner.app/Contents/MacOS/QuoxelRunner" \
  "$extension/Contents/Info.plist" "$extension/Contents/Resources/MenuIcon.svg" \
  "$extension/Contents/Resources/locale/de/LC_MESSAGES/quoxel.mo" \
  "$extension/Contents/Linux/libquoxel-nautilus.so" "$extension/Contents/Linux/libquoxel-nemo.so" \
  "$extension/Contents/Linux/libquoxel-caja.so" "$extension/Contents/Linux/libquoxel-thunar.so" \
  "$extension/Contents/Linux/libquoxel-dolphin.so" "$prefix/share/icons/hicolor/scalable/apps/quoxel.svg"; do
  [[ -f $file ]] || fail "missing $file"
done
[[ $(readlink "$prefix/bin/quoxel") == "$prefix/$bundle/Contents/MacOS/quoxel" ]] || fail "bin/quoxel link"
[[ $(readlink "$root/nautilus/extensions-4/libquoxel-nautilus.so") == "$extension/Contents/Linux/libquoxel-nautilus.so" ]] ||
  fail "Nautilus link"
# Nemo's folder did not exist, the folder above it did: Nemo is there, its folder is made.
[[ -L $root/nemo/extensions-3.0/libquoxel-nemo.so ]] || fail "Nemo link"
[[ ! -e $root/absent ]] || fail "a link for an absent Caja"
[[ -L $root/thunarx-3/libquoxel-thunar.so ]] || fail "Thunar link"
[[ -L $root/qt5/plugins/kf5/kfileitemaction/libquoxel-dolphin.so ]] || fail "Dolphin link"
desktop="$prefix/share/applications/quoxelrunner.desktop"
grep -qx "Exec=\"$prefix/$bundle/Contents/Applications/QuoxelRunner.app/Contents/MacOS/QuoxelRunner\" %u" "$desktop" ||
  fail "Exec line of $desktop"
grep -qx 'MimeType=x-scheme-handler/quoxelrunner;' "$desktop" || fail "MimeType of $desktop"
settings="$prefix/share/applications/org.quoxel.Quoxel.desktop"
grep -qx "Exec=$prefix/$bundle/Contents/MacOS/quoxel-settings" "$settings" || fail "Exec line of $settings"

# The installed program runs as the installed bundle and finds its resources.
menu=$("$prefix/bin/quoxel" menu --json --target "$root" 2>"$root/menu.err") || fail "quoxel menu: $(cat "$root/menu.err")"
grep -q "launched from $extension" "$root/menu.err" || fail "not launched from the installed bundle: $(cat "$root/menu.err")"
[[ $menu == *'"image":{"name":"AddFolderIcon"}'* ]] || fail "named image not found: $menu"
runner=$("$prefix/bin/quoxel" runner path) || fail "quoxel runner path"
[[ $runner == "$XDG_DATA_HOME/quoxel/Application Scripts/org.quoxel.Quoxel.QuoxelSync/runner.sh" ]] ||
  fail "runner path $runner"

cmake -DMANIFEST="$manifest" -P "$source/cmake/uninstall.cmake" >"$root/uninstall.log"
left=$(find "$prefix" "$root/nautilus" "$root/nemo" "$root/thunarx-3" "$root/qt5" -not -type d)
[[ -z $left ]] || fail "left after uninstall: $left"
[[ ! -e $prefix/lib/quoxel ]] || fail "bundle folder left after uninstall"
echo "install_test: ok"
