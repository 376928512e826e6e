#!/usr/bin/env bash
# Runs a command with trayer as the system tray host of the current display
# (start it under tests/run_x11.sh).  Waits until trayer has taken the tray
# selection, so the program under test finds a tray from its first moment.
set -uo pipefail
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 24 >/dev/null 2>&1 &
tray=$!
trap 'kill "$tray" 2>/dev/null; wait "$tray" 2>/dev/null' EXIT
for _ in $(seq 100); do
  if xdotool search --classname trayer >/dev/null 2>&1; then break; fi
  sleep 0.05
done
# The window comes a moment before trayer owns the tray selection.
sleep 0.5
"$@"
