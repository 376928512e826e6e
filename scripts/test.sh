#!/usr/bin/env bash
# Installs every dependency, builds everything and runs every test:
#   0. the formatting check (the committed .clang-format);
#   1. the whole project (service library, application, tests, benchmarks), ctest;
#   2. the service library alone (cmake -S service, Release, warnings as
#      errors, every header on its own);
#   3. the sanitizer sets (scripts/test-hub-sanitizers.sh): the service
#      library's and the hub's tests under AddressSanitizer and
#      UndefinedBehaviorSanitizer in one tree, the hub's tests (events from
#      many threads, shutdown races) under ThreadSanitizer in another.
# Four build trees in all; where ccache is installed, later runs reuse its objects.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${PELLARO_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

bash "$root/scripts/install-deps.sh"

echo "== formatting: every tracked C++ file against the committed .clang-format"
bash "$root/scripts/check-format.sh"

echo "== build and test: whole project"
PELLARO_BUILD_DIR="$root/build" bash "$root/scripts/build.sh" "${launcher[@]}"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600

echo "== build: the service library on its own (cmake -S service), Release, warnings as errors"
cmake -S "$root/service" -B "$root/build-service" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLARO_WERROR=ON \
  "${launcher[@]}"
cmake --build "$root/build-service" --parallel "$jobs" --target pellaro_service pellaro_service_header_check

echo "== sanitizers: service and hub tests under ASan + UBSan, hub tests under TSan"
bash "$root/scripts/test-hub-sanitizers.sh"
