#!/usr/bin/env bash
# Redraws the account and garden pictures: the default avatars (man, woman),
# the prize picture, the four favourite pictures and the two coin icons.
# ImageMagick only.
set -euo pipefail
cd "$(dirname "$0")"

# avatar <file> <background> <hair>: a head and shoulders on a round tile.
avatar() {
  convert -size 96x96 xc:none -fill "$2" -draw "circle 48,48 48,1" \
    -fill '#FFE1C6' -draw "circle 48,40 48,20" \
    -fill '#FFFFFF' -draw "ellipse 48,96 30,26 180,360" \
    -fill "$3" -draw "$4" \
    \( -size 96x96 xc:none -fill white -draw "circle 48,48 48,1" \) -compose DstIn -composite \
    PNG32:"$1"
}
avatar default_man.png '#1161EA' '#2B2B2B' "ellipse 48,26 20,9 180,360"
avatar default_woman.png '#F06292' '#5A3A22' "path 'M 26,44 C 22,14 74,14 70,44 L 66,30 C 56,22 40,22 30,30 Z'"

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
