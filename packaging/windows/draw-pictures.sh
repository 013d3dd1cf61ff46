#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the installer's pictures from the program's icon, with ImageMagick
# (Debian: imagemagick, fonts-dejavu-core). The results are committed; run
# this again only to change them.
#   wizard.bmp  164 x 314, beside the first and the last page
#   header.bmp  150 x 57, at the right of every other page's header
# NSIS takes 24-bit BMP files without an alpha channel.
set -euo pipefail
cd "$(dirname "$0")"
icon=../../form/vorteno-256.png
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# row <y> <letter> <colour>...: a row of letter tiles, as on the window's
# picture, added to the tiles to draw.
tiles=()
row() {
    local y=$1 x=12
    shift
    while [ $# -gt 0 ]; do
        tiles+=(\( -size 31x31 xc:none -fill "$2" -draw 'roundrectangle 0,0 30,30 4,4'
                -font "$font" -pointsize 18 -fill white -gravity center -annotate +0+0 "$1" \)
                -gravity northwest -geometry "+$x+$y" -composite)
        x=$((x + 36))
        shift 2
    done
}
# ROMA's letters, and the same tiles moved into MORA.
row 214 R '#c53030' O '#2f855a' M '#2b6cb0' A '#b7791f'
row 256 M '#2b6cb0' O '#2f855a' R '#c53030' A '#b7791f'

convert -size 164x314 gradient:'#ebf4ff-#ffffff' \
    \( "$icon" -filter Lanczos -resize 112x112 \) -geometry +26+36 -composite \
    -font "$font" -pointsize 22 -fill '#1a365d' -gravity north -annotate +0+164 Vorteno \
    -gravity northwest "${tiles[@]}" \
    -background white -alpha remove -alpha off -type TrueColor BMP3:wizard.bmp

# The header's white, with the icon at its right.
convert -size 150x57 xc:white \
    \( "$icon" -filter Lanczos -resize 48x48 \) -gravity east -geometry +6+0 -composite \
    -background white -alpha remove -alpha off -type TrueColor BMP3:header.bmp
