#!/usr/bin/env bash
# Runs a command inside a virtual X server of its own (1280x800, 24 bit) with
# the openbox window manager, then ends both; the command's exit code is the
# script's.  Xvfb picks a free display number itself (-displayfd), so parallel
# tests never collide.  With --no-wm the command gets the bare server and
# starts a window manager of its own.
# Usage: tests/run_x11.sh [--no-wm] <command> [args...]
set -euo pipefail

with_wm=1
# How long the window manager may take to announce itself.
wm_wait_seconds=15
if [ "${1:-}" = "--no-wm" ]; then
  with_wm=0
  shift
fi

work="$(mktemp -d)"
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; fi

export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11

if [ "$with_wm" = 1 ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # Windows mapped before the window manager is up would miss its placement and
  # decorations, so wait until it has announced itself.  The wait is bounded by
  # the clock (each look costs an X round trip, slow on a loaded machine), and
  # a window manager that is late or gone is reported, so that a test that
  # runs out of time here says why.
  announced=0
  deadline=$((SECONDS + wm_wait_seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      announced=1
      break
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "run_x11: openbox exited before it announced itself:" >&2
      cat "$work/openbox.log" >&2
      break
    fi
    sleep 0.05
  done
  [ "$announced" = 1 ] || echo "run_x11: no window manager announced after ${wm_wait_seconds} s; going on without" >&2
fi

set +e
"$@"
rc=$?
exit $rc
