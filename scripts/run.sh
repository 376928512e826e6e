#!/usr/bin/env bash
# Installs every dependency, builds the program and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-udev-rule.sh"
# Only the program (its recording module comes with it), not the tests.
PELLARO_BUILD_DIR="$root/build" PELLARO_BUILD_TARGETS=pellaro bash "$root/scripts/build.sh"
# The build tree is laid out as an installed prefix: the program in bin/, its
# recording module in lib/pellaro/.
app="$root/build/bin/pellaro"
exec "$app" "$@"
