#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1280x800, 24 bits) under the
# openbox window manager, so that placement, stacking and focus behave as on a
# desktop.  Usage: tests/run_x11.sh <command> [args...]
set -uo pipefail
if [ -z "${PELLARO_X11_INNER:-}" ]; then
  export PELLARO_X11_INNER=1
  # A random first display number keeps parallel test runs from racing for one.
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x800x24" "$0" "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null' EXIT
# Windows mapped before the window manager is up would keep no decorations
# policy of ours, so wait until it has announced itself.
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
  sleep 0.05
done
"$@"
