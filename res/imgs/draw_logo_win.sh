#!/usr/bin/env bash
# Redraws logo_win.png (tray and window icon): the accent gradient tile with a
# mouse outline.  ImageMagick only, so it needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 64x64 xc:none \
  \( -size 60x60 gradient:'#1161EA-#0095FF' \) -geometry +2+2 -compose over -composite \
  \( -size 64x64 xc:none -fill white -draw "roundrectangle 2,2 61,61 14,14" \) -compose DstIn -composite \
  -compose over -fill none -stroke white -strokewidth 4 -draw "roundrectangle 20,12 44,52 12,12" \
  -draw "line 32,14 32,26" -stroke none -fill white -draw "circle 32,38 32,41" \
  PNG32:logo_win.png
