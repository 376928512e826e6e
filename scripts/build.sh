#!/usr/bin/env bash
# Configures and builds the project into build/ (or $PELLARO_BUILD_DIR): every
# target, or only the targets named in $PELLARO_BUILD_TARGETS (space-separated).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PELLARO_BUILD_DIR:-$root/build}"
targets=()
if [ -n "${PELLARO_BUILD_TARGETS:-}" ]; then
  read -r -a names <<<"$PELLARO_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
