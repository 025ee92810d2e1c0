#!/usr/bin/env bash
# The installed icons: the scalable source and one PNG per usual size, each of the size its
# folder names, showing the accent-coloured mark on the dark tile.
#   icons.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
theme="$1/share/icons/hicolor"

[ -f "$theme/scalable/apps/tarnwick.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
    png="$theme/${size}x${size}/apps/tarnwick.png"
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    actual=$(identify -format '%wx%h' "$png")
    [ "$actual" = "${size}x${size}" ] || fail "$png is $actual"
done

# Colours of the 512 one, at points the mark's geometry fixes (tile 16..496, mark of side 384
# centred: outer circle of radius 157.44, inner of 69.12, spokes from 88.32 to 188.16).
png="$theme/512x512/apps/tarnwick.png"
pixel() { convert "$png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
if [ -f "$png" ]; then
    while read -r x y colour where; do
        actual=$(pixel "$x" "$y")
        [ "$actual" = "$colour" ] || fail "$where at ($x,$y) is #$actual, expected #$colour"
    done <<'POINTS'
256 256 0B0E0C centre
256 187 C9F45E inner-circle-top
256 98 C9F45E outer-circle-top
414 256 C9F45E outer-circle-right
256 120 C9F45E upper-spoke
256 210 0B0E0C inside-the-inner-circle
336 336 0B0E0C between-the-circles-off-the-axes
256 76 C9F45E upper-spoke-beyond-the-outer-circle
100 100 0B0E0C tile-outside-the-mark
POINTS
    corner=$(convert "$png" -format '%[fx:p{2,2}.a]' info:)
    [ "$corner" = "0" ] || fail "the corner outside the tile is not transparent (alpha $corner)"
fi
finish
