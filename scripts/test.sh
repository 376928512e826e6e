#!/usr/bin/env bash
# Installs every dependency, checks the formatting, builds everything and runs
# every test:
#   1. the whole project (service library, application, tests, benchmarks), ctest;
#   2. the service library alone (cmake -S service, Release, every header on
#      its own), then with its tests again
#      under AddressSanitizer and UndefinedBehaviorSanitizer, ctest;
#   3. the hub's tests (events from many threads, shutdown races) under
#      ASan + UBSan and under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

echo "== formatting: every tracked C++ file against the committed .clang-format"
bash "$root/scripts/check-format.sh"

echo "== build and test: whole project"
PELLARO_BUILD_DIR="$root/build" bash "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600

echo "== build: the service library on its own (cmake -S service), Release, warnings as errors"
cmake -S "$root/service" -B "$root/build-service" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLARO_WERROR=ON
cmake --build "$root/build-service" --parallel "$jobs" --target pellaro_service pellaro_service_header_check

echo "== build and test: service library under ASan + UBSan"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPELLARO_BUILD_APP=OFF -DPELLARO_BUILD_BENCH=OFF -DPELLARO_SANITIZE=address,undefined
cmake --build "$root/build-asan" --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 600 -L service

echo "== hub tests under ASan + UBSan and under TSan"
bash "$root/scripts/test-hub-sanitizers.sh"
