#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws Vorteno's pictures with ImageMagick (Debian: imagemagick). The
# results are committed; run this again only to change them.
#   vorteno-<size>.png  the window and program icon, with an alpha channel
#   vorteno.ico         the same for the Windows program file
#   Image1.gif          the 48 x 48 picture on the window, one transparent colour
set -euo pipefail
cd "$(dirname "$0")"

# The icon: a blue tile with a white V whose arms cross, drawn at 256 px and
# scaled down so that its edges are smooth.
convert -size 256x256 xc:none \
    -fill '#2b6cb0' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill '#ffffff' -draw 'polygon 44,52 92,52 128,176 164,52 212,52 150,212 106,212' \
    -fill '#f6ad55' -draw 'circle 128,34 128,16' \
    icon-256.png
for size in 16 32 48 128 256; do
    convert icon-256.png -filter Lanczos -resize ${size}x${size} "PNG32:vorteno-${size}.png"
done
rm icon-256.png
convert vorteno-16.png vorteno-32.png vorteno-48.png vorteno-256.png vorteno.ico

# The picture: three letter tiles, the last two swapped by a curved arrow, on
# a transparent background. GIF keeps a single transparent colour, so the
# shapes are drawn without anti-aliasing.
convert -size 48x48 xc:none +antialias \
    -fill '#c53030' -draw 'rectangle 2,26 14,38' \
    -fill '#2f855a' -draw 'rectangle 18,26 30,38' \
    -fill '#2b6cb0' -draw 'rectangle 34,26 46,38' \
    -fill none -stroke '#1a202c' -strokewidth 2 -draw 'arc 22,6 44,30 180,360' \
    -fill '#1a202c' -stroke none -draw 'polygon 19,16 27,16 23,22' \
    -channel A -threshold 50% +channel \
    Image1.gif
