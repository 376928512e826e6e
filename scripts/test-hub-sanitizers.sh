#!/usr/bin/env bash
# Builds and runs the sanitizer sets (see tests/CMakeLists.txt):
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer, the service
#               library's tests and the hub's and device transport's tests;
#   build-tsan: ThreadSanitizer, the hub's and device transport's tests (the
#               library's callbacks reach the hub from many threads, the
#               transport's reader thread feeds the library, and shutting down
#               races with both).
# Each tree builds only its sets' targets (sanitize_<set>), with line tables
# instead of full debug information (-g1: stack traces keep file and line), so
# the trees stay small, and -O1 (unoptimised, a hub test program under
# AddressSanitizer is 150 MB instead of 107 MB, its ASan tree 3.0 GB instead of
# 2.2 GB).  GCC 12 at -O1 with AddressSanitizer reports -Wmaybe-uninitialized
# false positives inside libstdc++'s <regex>, so that warning is off in the
# ASan tree.  ccache is used when it is installed.
#   $1 (optional): "asan" or "tsan" for one of the two; PELLARO_JOBS sets the
#   number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${PELLARO_JOBS:-$(nproc)}"
only="${1:-}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# name, sanitizers, optimisation, sets (build targets and ctest labels), tests left out
run_set() {
  local name="$1" flavour="$2" opt="$3" sets="$4" skip="$5"
  local dir="$root/build-$name"
  local targets=() set
  for set in $sets; do targets+=("sanitize_$set"); done
  echo "== ${sets// /, } tests under $flavour ($dir)"
  cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="$opt -g1" -DCMAKE_CXX_FLAGS_DEBUG="$opt -g1" \
    -DPELLARO_BUILD_BENCH=OFF -DPELLARO_SANITIZE="$flavour"
  cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
  local skip_args=()
  [ -n "$skip" ] && skip_args=(-E "$skip")
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/app/hub/lsan.supp \
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 \
      -L "^(${sets// /|})\$" "${skip_args[@]}"
}

if [ -z "$only" ] || [ "$only" = asan ]; then
  run_set asan address,undefined "-O1 -Wno-maybe-uninitialized" "service hub" ""
fi
# Under ThreadSanitizer the X11 test mostly exercises Qt's, xcb's and Mesa's
# own threads, none of them instrumented; our threading is covered by the rest.
if [ -z "$only" ] || [ "$only" = tsan ]; then
  run_set tsan thread "-O1" "hub" '^tst_hub_x11$'
fi
