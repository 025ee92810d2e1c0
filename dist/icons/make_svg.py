#!/usr/bin/env python3
"""Writes the application icon, tarnwick.svg: the logo mark in the accent colour on a tile of
the window's background colour. Run it from anywhere; it replaces the SVG beside it.

The mark keeps the window's own geometry, for a square of side `side` centred in the tile:
r = side / 2, stroke s = max(1, side / 22); circles of 0.82 r and 0.36 r; four round-ended
strokes on the vertical and horizontal through the centre, from 0.46 r to 0.98 r.
"""
import pathlib

CANVAS = 512
TILE_INSET = 16      # transparent margin around the tile, as desktop icons have
TILE_RADIUS = 104
MARK_SIDE = 384

BACKGROUND = "#0B0E0C"
LINE = "#252C27"     # the tile's edge, so it stays visible on a dark panel
ACCENT = "#C9F45E"


def num(value):
    return f"{value:.3f}".rstrip("0").rstrip(".")


def svg():
    c = CANVAS / 2
    r = MARK_SIDE / 2
    s = max(1.0, MARK_SIDE / 22)
    tile = CANVAS - 2 * TILE_INSET
    edge = 4
    spokes = []
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        x1, y1 = c + dx * 0.46 * r, c + dy * 0.46 * r
        x2, y2 = c + dx * 0.98 * r, c + dy * 0.98 * r
        spokes.append(f'    <line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}"/>')
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS}" height="{CANVAS}" '
        f'viewBox="0 0 {CANVAS} {CANVAS}">',
        "  <title>Tarnwick</title>",
        f'  <rect x="{num(TILE_INSET + edge / 2)}" y="{num(TILE_INSET + edge / 2)}" '
        f'width="{num(tile - edge)}" height="{num(tile - edge)}" rx="{num(TILE_RADIUS)}" '
        f'fill="{BACKGROUND}" stroke="{LINE}" stroke-width="{num(edge)}"/>',
        f'  <g fill="none" stroke="{ACCENT}" stroke-width="{num(s)}" stroke-linecap="round">',
        f'    <circle cx="{num(c)}" cy="{num(c)}" r="{num(0.82 * r)}"/>',
        f'    <circle cx="{num(c)}" cy="{num(c)}" r="{num(0.36 * r)}"/>',
        *spokes,
        "  </g>",
        "</svg>",
        "",
    ])


if __name__ == "__main__":
    pathlib.Path(__file__).with_name("tarnwick.svg").write_text(svg())
