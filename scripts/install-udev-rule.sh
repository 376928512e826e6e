#!/usr/bin/env bash
# Installs the udev rule that lets the logged-in user open the mouse's USB
# receiver, and applies it to receivers already plugged in.  Without udev (a
# container, a chroot) it says so and leaves the system alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rule="$root/packaging/udev/70-pellaro-receiver.rules"
target_dir=/etc/udev/rules.d
target="$target_dir/$(basename "$rule")"

if [ ! -d /etc/udev ]; then
  echo "install-udev-rule: no udev here; the receiver can only be opened by root"
  exit 0
fi
if cmp -s "$rule" "$target"; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-udev-rule: installing $target"
$SUDO mkdir -p "$target_dir"
$SUDO install -m 0644 "$rule" "$target"
if command -v udevadm >/dev/null 2>&1; then
  # Fails where no udev daemon runs; the rule then applies from the next boot.
  if ! { $SUDO udevadm control --reload-rules && $SUDO udevadm trigger --subsystem-match=hidraw; }; then
    echo "install-udev-rule: udev did not reload; replug the receiver or restart to apply the rule"
  fi
fi
