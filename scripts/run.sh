#!/usr/bin/env bash
# Installs every dependency, builds the project and starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-udev-rule.sh"
# Only the program (its recording module comes with it), not the tests.
PELLARO_BUILD_DIR="$root/build" PELLARO_BUILD_TARGETS=pellaro bash "$root/scripts/build.sh"
app="$root/build/src/app/pellaro"
exec "$app" "$@"
