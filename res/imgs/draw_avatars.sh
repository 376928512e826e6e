#!/usr/bin/env bash
# Redraws the main screen's avatar pictures (64x64, round): a head and
# shoulders on a tinted disc for the default man, woman and guest, and a
# mouse outline with a question mark while the device is still unknown.
# ImageMagick only.
set -euo pipefail
cd "$(dirname "$0")"

# person <file> <disc colour> <figure colour> [long <hair colour>]
person() {
  local hair=()
  if [ "${4:-}" = long ]; then
    hair=(-fill "$5" -draw "ellipse 32,27 16,17 180,360" -draw "rectangle 16,27 22,46" -draw "rectangle 42,27 48,46")
  fi
  convert -size 64x64 xc:none -fill "$2" -draw "circle 32,32 32,1" \
    "${hair[@]}" \
    -fill "$3" -draw "circle 32,26 32,14" -draw "ellipse 32,62 21,18 180,360" \
    \( -size 64x64 xc:none -fill white -draw "circle 32,32 32,1" \) -compose DstIn -composite \
    PNG32:"$1"
}

person default_man.png '#CFE3FF' '#1161EA'
person default_woman.png "#FFE0EC" "#D9467A" long "#8C1F45"
person default_guest.png '#E6E9EE' '#8A94A6'

convert -size 64x64 xc:none -fill '#E6E9EE' -draw "circle 32,32 32,1" \
  -fill none -stroke '#8A94A6' -strokewidth 3 -draw "roundrectangle 21,12 43,52 11,11" \
  -draw "line 32,13 32,24" -stroke none -fill '#8A94A6' -pointsize 18 -gravity center \
  -annotate +0+8 '?' PNG32:device_unknow.png
