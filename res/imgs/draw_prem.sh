#!/usr/bin/env bash
# Redraws the permission window's pictures prem_1.png to prem_3.png: what
# each desktop capability is on Linux (an X11 session with XTEST for the
# simulated paste, BlueZ on the system bus, an X11 screen grab).
# ImageMagick only, with the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

# A desktop panel with a title bar: $1 output, $2 title; the rest are drawn on top.
panel() {
  local out=$1 title=$2
  shift 2
  convert -size 480x300 gradient:'#EEF4FF-#B0D7FE' \
    -fill white -stroke '#CFCFCF' -draw "roundrectangle 20,20 460,280 10,10" \
    -fill '#1161EA' -stroke none -draw "roundrectangle 20,20 460,56 10,10" -draw "rectangle 20,44 460,56" \
    -font "$bold" -pointsize 16 -fill white -annotate +36+44 "$title" \
    "$@" PNG32:"$out"
}

panel prem_1.png "X11 session · XTEST" \
  -fill '#ECF0F5' -stroke '#1161EA' -strokewidth 2 \
  -draw "roundrectangle 90,110 200,190 10,10" -draw "roundrectangle 280,110 390,190 10,10" \
  -stroke none -fill '#1161EA' -font "$bold" -pointsize 30 \
  -annotate +112+162 "Ctrl" -annotate +322+162 "V" -annotate +228+162 "+" \
  -font "$mono" -pointsize 14 -fill '#323E54' -annotate +90+240 'xdpyinfo | grep XTEST'

panel prem_2.png "BlueZ · system bus" \
  -fill none -stroke '#1161EA' -strokewidth 8 \
  -draw "polyline 200,120 280,185 240,220 240,80 280,115 200,180" \
  -stroke none -font "$mono" -pointsize 14 -fill '#323E54' \
  -annotate +90+255 'systemctl status bluetooth' -annotate +300+150 'org.bluez'

panel prem_3.png "X11 screen grab" \
  -fill '#DDE6F5' -stroke '#5D5D5D' -strokewidth 2 -draw "rectangle 60,80 420,250" \
  -fill '#1161EA40' -stroke '#1161EA' -strokewidth 3 -draw "rectangle 150,120 330,200" \
  -stroke none -fill '#1161EA' -font "$font" -pointsize 14 -annotate +160+225 'Hello, world' \
  -fill '#323E54' -font "$mono" -annotate +60+272 'XDG_SESSION_TYPE=x11'
