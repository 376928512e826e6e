#!/usr/bin/env bash
# Builds the hub's and the device transports' tests under AddressSanitizer +
# UndefinedBehaviorSanitizer and under ThreadSanitizer and runs them: the
# library's callbacks reach the hub from many threads, the transport's reader
# thread feeds the library, and shutting down races with both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
tests=(tst_biz_delegate tst_hub_dispatcher tst_network_cb tst_hub_callback_stress tst_hub_qml tst_hub_actions
       tst_desktop_hub_platform tst_hub_backend tst_hub_x11 platform_text_field
       tst_hid_api_manager tst_device_watcher tst_ble_api_manager tst_hub_ble tst_hub_receiver)

for flavour in address,undefined thread; do
  dir="$root/build-hub-${flavour//,/-}"
  echo "== hub tests under $flavour"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLARO_BUILD_BENCH=OFF \
    -DPELLARO_SANITIZE="$flavour"
  cmake --build "$dir" --parallel "$jobs" --target "${tests[@]}"
  # Under ThreadSanitizer the X11 test mostly exercises Qt's, xcb's and Mesa's
  # own threads, none of them instrumented; our threading is covered by the rest.
  skip=()
  [ "$flavour" = thread ] && skip=(-E '^tst_hub_x11$')
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/app/hub/lsan.supp \
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -R '^tst_(biz_delegate|hub_|network_cb|desktop_hub_platform|hid_api_manager|device_watcher|ble_api_manager)' "${skip[@]}"
done
