#!/usr/bin/env bash
# Installs the build tree into a prefix of its own and checks that the
# program, its audio module, its desktop entry, its icon and the udev rule are
# where the program, a desktop and udev look for them, and that the entry
# names what was installed.  The program's way of opening its module (the
# probe, copied into the prefix's bin/) opens the installed module, and when
# that is missing or cannot load, none: not the build tree's either, which the
# installed program does not know.
# Arguments: the build tree, the source tree, the probe.
set -euo pipefail
build="$(realpath "$1")"
source="$2"
probe="$3"
# Under the build tree: the module is opened only from folders that no one
# but root and the user may write, which the system's temporary folder is not.
prefix="$(mktemp -d -p "$build" install-check.XXXXXX)"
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
# Debug information aside, the program names no folder of the build tree.
objcopy --strip-debug "$prefix/bin/pellaro" "$prefix/stripped"
! grep -aqF "$build" "$prefix/stripped" || fail "the installed program names the build tree ($build)"
rm "$prefix/stripped"

install -m 0755 "$probe" "$prefix/bin/"
probe_in_prefix="$prefix/bin/$(basename "$probe")"
expect_probe() {
  local what="$1" expected="$2" out
  out="$("$probe_in_prefix" 2>"$prefix/probe.err")" || fail "the probe failed ($what)"
  [ "$out" = "$expected" ] \
    || fail "$what: the probe said \"$out\", not \"$expected\"; $(cat "$prefix/probe.err")"
}
expect_probe "installed" "$(printf 'loaded\n%s' "$module")"
rm "$module"
expect_probe "module missing" "not loaded"
grep -qF "recording: no audio module: $module: not there" "$prefix/probe.err" \
  || fail "no warning names the missing module: $(cat "$prefix/probe.err")"
echo "not a library" >"$module"
expect_probe "module not loadable" "not loaded"
grep -qF "recording: no audio module: $module: " "$prefix/probe.err" \
  || fail "no warning names the module that cannot load: $(cat "$prefix/probe.err")"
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
echo "check_install: program, audio module (opened from there alone), desktop entry, icons and udev rule in place"
