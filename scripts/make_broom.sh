#!/bin/bash
# Regenerates window/broom.bmp, the picture in the main window.
# The window makes every pixel of the bottom-left pixel's colour transparent, so that
# corner must stay pure white; and the file is a plain 24-bit BMP because the mask is
# built from colour alone and an alpha channel would only get in its way.
set -euo pipefail
cd "$(dirname "$0")/.."

convert -size 100x100 xc:white \
  -stroke '#b4b4b4' -strokewidth 1 -draw 'line 3,92 97,92' \
  -stroke '#5c3a1a' -strokewidth 7 -draw 'line 90,6 51,58' \
  -stroke '#a8702f' -strokewidth 4 -draw 'line 90,6 51,58' \
  -stroke '#7a5410' -strokewidth 1 -fill '#e8c25a' \
  -draw 'polygon 42,56 56,65 55,91 16,91' \
  -draw 'line 45,59 21,91 line 48,61 29,91 line 51,63 38,91 line 54,64 47,91 line 47,60 24,84 line 52,62 41,80' \
  -stroke '#8b1a1a' -strokewidth 4 -draw 'line 42,55 56,65' \
  -stroke none -fill '#d2d2d2' -draw 'circle 12,86 12,80.5 circle 5,82 5,78.5 circle 17,89 17,86' \
  -fill '#a6a6a6' -draw 'circle 10,88 10,85 circle 6,84 6,82.5 circle 14,84 14,83' \
  -fill '#808080' -draw 'rectangle 20,79 21,80 rectangle 9,74 10,75 rectangle 3,73 3,74 rectangle 16,76 16,77 rectangle 2,88 3,89 rectangle 22,85 22,85' \
  -type TrueColor -alpha off BMP3:window/broom.bmp

# The program's icon on Windows: the same picture, its white see-through.
convert window/broom.bmp -fuzz 2% -transparent white \
  \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 32x32 \) \( -clone 0 -resize 48x48 \) \( -clone 0 -resize 64x64 \) \
  -delete 0 window/broom.ico
