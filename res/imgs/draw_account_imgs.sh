#!/usr/bin/env bash
# Redraws the account and garden pictures: the prize picture, the four
# favourite pictures and the two coin icons.
# ImageMagick only.
set -euo pipefail
cd "$(dirname "$0")"

# The prize: a gift box with a ribbon.
convert -size 120x120 xc:none \
  -fill '#F97D1D' -draw "roundrectangle 18,52 102,108 8,8" \
  -fill '#FFB74D' -draw "roundrectangle 12,38 108,56 6,6" \
  -fill '#1161EA' -draw "rectangle 54,38 66,108" \
  -fill none -stroke '#1161EA' -strokewidth 6 -draw "ellipse 46,30 12,8 0,360" -draw "ellipse 74,30 12,8 0,360" \
  PNG32:prize.png

# The favourite pictures: a letter-less glyph on four accent tiles.
i=1
for c in '#1161EA' '#0FA968' '#F97D1D' '#8E44AD'; do
  convert -size 60x60 xc:none -fill "$c" -draw "roundrectangle 0,0 59,59 14,14" \
    -fill white -draw "circle 30,30 30,14" -fill "$c" -draw "circle 30,30 30,22" \
    -fill white -draw "rectangle 28,6 32,54" PNG32:"url_image_$i.png"
  i=$((i + 1))
done

# The coin icons.
convert -size 24x24 xc:none -fill '#F9B51D' -draw "circle 12,12 12,1" -fill '#F97D1D' -draw "circle 12,12 12,6" PNG32:coin_gold.png
convert -size 24x24 xc:none -fill '#C9CFCF' -draw "circle 12,12 12,1" -fill '#899090' -draw "circle 12,12 12,6" PNG32:coin_silver.png
