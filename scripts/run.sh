#!/usr/bin/env bash
# Installs every dependency, builds the project and starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-udev-rule.sh"
PELLARO_BUILD_DIR="$root/build" bash "$root/scripts/build.sh"
app="$root/build/bin/pellaro"
exec "$app" "$@"
