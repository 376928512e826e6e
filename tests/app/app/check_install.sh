#!/usr/bin/env bash
# Installs the build tree into a prefix of its own and checks that the
# program, its audio module, its desktop entry, its icon and the udev rule are
# where the program, a desktop and udev look for them, and that the entry
# names what was installed.
# Arguments: the build tree, the source tree.
set -euo pipefail
build="$1"
source="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check_install: $*" >&2; exit 1; }
[ -x "$prefix/bin/pellaro" ] || fail "no program in bin/"
# The recorder looks for its module in lib/pellaro/ (lib/<arch>/pellaro/ under
# /usr), beside the program's libraries.
module="$(find "$prefix/lib" -path '*/pellaro/pellaro_qt_audio.so' | head -n 1)"
[ -n "$module" ] || fail "no audio module in lib/pellaro/"
module_dir="$(dirname "${module#"$prefix"/}")"
grep -aqF "../$module_dir" "$prefix/bin/pellaro" \
  || fail "the program does not look for its audio module in $module_dir"
entry="$prefix/share/applications/pellaro.desktop"
[ -f "$entry" ] || fail "no desktop entry in share/applications/"
grep -qx 'Exec=pellaro' "$entry" || fail "the entry does not start the installed program"
grep -qx 'Icon=pellaro' "$entry" || fail "the entry names no icon"
for size in 64x64 128x128; do
  icon="$prefix/share/icons/hicolor/$size/apps/pellaro.png"
  [ -f "$icon" ] || fail "no $size icon in hicolor"
  file -b "$icon" | grep -q "^PNG image data, ${size/x/ x }," || fail "the $size icon is not a $size PNG"
done
cmp -s "$prefix/lib/udev/rules.d/70-pellaro-receiver.rules" "$source/packaging/udev/70-pellaro-receiver.rules" \
  || fail "the udev rule is not in lib/udev/rules.d"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "the desktop entry does not validate"
fi
echo "check_install: program, audio module, desktop entry, icons and udev rule in place"
